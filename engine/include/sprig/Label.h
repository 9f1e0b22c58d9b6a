// Text labels in a TrueType font ("Arial" or a .ttf resource), placed by their anchor; the text can change.
#pragma once

#include <string>

#include "sprig/Sprite.h"

namespace sprig {

// Content size is the size of the rendered text. The picture is rendered lazily: setString only records the
// text, and the picture is made when the label is next drawn, dumped or measured, and only if the text differs
// from the one last rendered. So setting the same text every frame costs a comparison, and a score changed for
// every candy of a sweep renders once. A font that cannot be found or text that cannot be drawn logs one line and
// leaves the label empty.
class Label : public Sprite {
public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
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
    std::string rendered_;  // the text the current picture shows (valid once renderCount_ > 0)
    std::string fontName_;
    float fontSize_ = 12;
    int renderCount_ = 0;
    bool reported_ = false;
};

}  // namespace sprig
