// The hook that turns a line of text in a font file into pixels; labels use it, the SDL backends supply it.
#pragma once

#include <functional>
#include <string>

#include "sprig/Texture.h"

namespace sprig {

// Renders `text` (UTF-8, '\n' starts a new line) in white with the font at `fontFile` and `size` points (one
// point is one pixel), into an RGBA image as tall as the font's lines. Returns false with a reason.
using TextRasterizer = std::function<bool(const std::string& fontFile, float size, const std::string& text, Image& out,
                                          std::string& error)>;

void setTextRasterizer(TextRasterizer rasterizer);
bool rasterizeText(const std::string& fontFile, float size, const std::string& text, Image& out, std::string& error);

}  // namespace sprig
