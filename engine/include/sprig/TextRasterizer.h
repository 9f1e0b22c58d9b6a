// The hook that turns a line of text in a font file into pixels; labels use it, the SDL backends supply it.
#pragma once

#include <functional>
#include <string>

#include "sprig/Texture.h"
#include "sprig/Types.h"

namespace sprig {

// How the glyphs are drawn. The default is plain white text in the font as it is.
struct TextStyle {
    Color3B fill{255, 255, 255};
    // Width in pixels of a ring drawn around every glyph in `outlineColor`, under the fill; 0 draws none.
    // The picture grows by the width on every side, so the fill stays centred in it.
    int outline = 0;
    Color3B outlineColor{0, 0, 0};
    // Thickens the glyphs of a font file that has no bold face of its own.
    bool emboldened = false;
    constexpr bool operator==(const TextStyle&) const = default;
};

// Renders `text` (UTF-8, '\n' starts a new line) in `style` with the font at `fontFile` and `size` points (one
// point is one pixel), into an RGBA image (straight alpha) as tall as the font's lines. Returns false with a reason.
using TextRasterizer = std::function<bool(const std::string& fontFile, float size, const std::string& text,
                                          const TextStyle& style, Image& out, std::string& error)>;

void setTextRasterizer(TextRasterizer rasterizer);
bool rasterizeText(const std::string& fontFile, float size, const std::string& text, const TextStyle& style, Image& out,
                   std::string& error);

}  // namespace sprig
