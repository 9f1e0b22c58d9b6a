// TTF labels: resolve the font file, render the text through the backend's rasteriser, show it as a sprite.
#include "sprig/Label.h"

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

void Label::draw(Renderer& renderer, const AffineTransform& toWorld) {
    getContentSize();  // renders a text set since the last look
    Sprite::draw(renderer, toWorld);
}

void Label::render() {
    // Set back to the text already shown before anyone looked: the picture is still right.
    if (renderCount_ > 0 && text_ == rendered_) return;
    ++renderCount_;
    rendered_ = text_;
    const std::optional<std::string> file = resolveFontFile(fontName_);
    Image image;
    std::string error;
    // A missing font has been reported by the resolver already.
    const bool ok = file.has_value() && rasterizeText(*file, fontSize_, text_, image, error);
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
}

}  // namespace sprig
