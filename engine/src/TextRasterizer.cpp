// Holds the text rasteriser installed by a backend.
#include "sprig/TextRasterizer.h"

namespace sprig {

namespace {
// Built on first use, so installing a rasteriser works even during another file's static
// initialisation.
TextRasterizer& slot() {
    static TextRasterizer rasterizer;
    return rasterizer;
}
}  // namespace

void setTextRasterizer(TextRasterizer rasterizer) { slot() = std::move(rasterizer); }

bool rasterizeText(const std::string& fontFile, float size, const std::string& text, const TextStyle& style, Image& out,
                   std::string& error) {
    // Until setTextRasterizer has stored a rasteriser, callers get false with a message and out
    // stays untouched.
    if (!slot()) {
        error = "no text rasteriser installed";
        return false;
    }
    return slot()(fontFile, size, text, style, out, error);
}

}  // namespace sprig
