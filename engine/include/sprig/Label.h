// Text labels in a TrueType font ("Arial" or a .ttf resource), placed by their anchor; the text can change.
#pragma once

#include <string>

#include "sprig/Sprite.h"
#include "sprig/TextRasterizer.h"

namespace sprig {

// Content size is the size of the rendered text. The picture is rendered lazily: setString only records the
// text, and the picture is made when the label is next drawn, dumped or measured, and only if the text differs
// from the one last rendered. So setting the same text every frame costs a comparison, and a score changed for
// every candy of a sweep renders once. A font that cannot be found or text that cannot be drawn logs one line and
// leaves the label empty. A label may be bold and outlined: the outline is a ring of the given width and colour
// around every glyph, under the white fill, and the label's colour tints both.
class Label : public Sprite {
public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    // Width in points (negative or not finite draws none); the picture grows by it on every side.
    void setOutline(float width, Color3B colour);
    // The family's bold face, or thickened glyphs for a font file without one.
    void setBold(bool bold);
    float getOutlineWidth() const { return outlineWidth_; }
    Color3B getOutlineColor() const { return outlineColor_; }
    bool isBold() const { return bold_; }
    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    // How many times the text has been rendered (a cost counter for tests and profiling).
    int getRenderCount() const { return renderCount_; }
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

    const char* className() const override { return "Label"; }
    const Texture* dumpTexture() const override { return nullptr; }
    std::optional<Rect> dumpRect() const override { return std::nullopt; }
    std::optional<std::string> dumpText() const override { return text_; }
    void describe(JsonWriter& out) const override;

public:
    Label() = default;

protected:
    void buildContent() override { render(); }

private:
    void render();

    std::string text_;
    std::string rendered_;       // the text the current picture shows (valid once renderCount_ > 0)
    bool styleChanged_ = false;  // the outline or weight changed since the picture was made
    std::string fontName_;
    float fontSize_ = 12;
    float outlineWidth_ = 0;
    Color3B outlineColor_{0, 0, 0};
    bool bold_ = false;
    int renderCount_ = 0;
    bool reported_ = false;
};

}  // namespace sprig
