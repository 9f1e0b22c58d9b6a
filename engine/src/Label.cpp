// TTF labels: resolve the font file, render the text through the backend's rasteriser, show it as a sprite.
#include "sprig/Label.h"

#include <algorithm>
#include <cmath>

#include "sprig/FontResolver.h"
#include "sprig/Json.h"
#include "sprig/Log.h"
#include "sprig/TextRasterizer.h"

namespace sprig {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* label = new Label();
    label->fontName_ = fontName;
    label->fontSize_ = fontSize > 0 ? fontSize : 12;
    label->text_ = text;
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->markContentStale();
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    markContentStale();
}

void Label::setOutline(float width, Color3B colour) {
    const float w = std::isfinite(width) && width > 0 ? width : 0;
    if (w == outlineWidth_ && (w == 0 || colour == outlineColor_)) return;
    outlineWidth_ = w;
    outlineColor_ = colour;
    styleChanged_ = true;
    markContentStale();
}

void Label::setBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    styleChanged_ = true;
    markContentStale();
}

void Label::draw(Renderer& renderer, const AffineTransform& toWorld) {
    getContentSize();  // renders a text set since the last look
    Sprite::draw(renderer, toWorld);
}

void Label::render() {
    // Set back to the text already shown before anyone looked: the picture is still right.
    if (renderCount_ > 0 && text_ == rendered_ && !styleChanged_) return;
    ++renderCount_;
    rendered_ = text_;
    styleChanged_ = false;
    std::optional<std::string> file = resolveFontFile(fontName_);
    TextStyle style;
    if (bold_ && file) {
        // A family with a bold face resolves to another file; a font file (or a family without one) is thickened.
        std::optional<std::string> boldFile = resolveFontFile(fontName_, true);
        style.emboldened = !boldFile || *boldFile == *file;
        if (boldFile) file = std::move(boldFile);
    }
    // One point is one pixel of the picture, as for the font size.
    style.outline = static_cast<int>(std::lround(std::min(outlineWidth_, 1000.0f)));
    style.outlineColor = outlineColor_;
    Image image;
    std::string error;
    // A missing font has been reported by the resolver already.
    const bool ok = file.has_value() && rasterizeText(*file, fontSize_, text_, style, image, error);
    if (!ok) {
        if (file && !reported_) log("label: cannot draw \"%s\" (%s)", text_.c_str(), error.c_str());
        reported_ = true;
        setTexture(nullptr);
        setTextureRect(Rect{0, 0, 0, 0});
        return;
    }
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    if (image.width > 0 && image.height > 0) {
        setTexture(Texture::create(std::move(image), std::string()));
    } else {
        setTexture(nullptr);
    }
    setTextureRect(Rect{0, 0, w, h});
}

void Label::describe(JsonWriter& out) const {
    Sprite::describe(out);
    out.field("font", fontName_);
    out.field("font_size", fontSize_);
    out.field("bold", bold_);
    out.field("outline", outlineWidth_);
}

}  // namespace sprig
