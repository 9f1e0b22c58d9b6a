// The picture decoder (header checks, then PictureFiles.h), PNG writing, and SDL2_ttf text rendering (fill over
// outline) with a font cache.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "PictureDecodeQueue.h"
#include "PictureFiles.h"
#include "SdlServices.h"
#include "SdlTtfLibrary.h"
#include "sprig/FontResolver.h"
#include "sprig/PictureHeader.h"
#include "sprig/TextRasterizer.h"

namespace sprig::sdl {

namespace {

std::mutex gMutex;
const TtfLibrary* gTtf = nullptr;  // set once SDL2_ttf is loaded and started, by the first text drawn

// Loads and starts SDL2_ttf on first use (under gMutex).
bool ttfReady(std::string& error) {
    if (gTtf != nullptr) return true;
    const char* why = nullptr;
    const TtfLibrary* ttf = ttfLibrary(why);
    if (ttf == nullptr) {
        error = std::string("SDL2_ttf cannot be loaded (") + (why != nullptr ? why : "unknown reason") + ")";
        return false;
    }
    if (ttf->init() != 0) {
        error = std::string("SDL_ttf does not start (") + SDL_GetError() + ")";
        return false;
    }
    gTtf = ttf;
    return true;
}

// One open font per file, size and drawing style: SDL_ttf keeps the outline and style on the font and drops its
// glyph cache whenever they change, so a label's outline pass and fill pass each keep a font of their own.
struct FontKey {
    std::string file;
    int points;
    int outline;
    bool emboldened;
    auto operator<=>(const FontKey&) const = default;
};
std::map<FontKey, TTF_Font*> gFonts;

TTF_Font* fontFor(const FontKey& key, std::string& error) {
    if (const auto it = gFonts.find(key); it != gFonts.end()) return it->second;
    TTF_Font* font = gTtf->openFont(key.file.c_str(), key.points);
    if (font == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    if (key.emboldened) gTtf->setFontStyle(font, TTF_STYLE_BOLD);
    if (key.outline > 0) gTtf->setFontOutline(font, key.outline);
    gFonts.emplace(key, font);
    return font;
}

bool renderPass(TTF_Font* font, const std::string& text, Color3B colour, Image& out, std::string& error) {
    const SDL_Color c{colour.r, colour.g, colour.b, 255};
    SDL_Surface* surface = text.find('\n') != std::string::npos ? gTtf->renderBlendedWrapped(font, text.c_str(), c, 0)
                                                                : gTtf->renderBlended(font, text.c_str(), c);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    const bool ok = copySurface(surface, out, error);
    SDL_FreeSurface(surface);
    return ok;
}

// Lays `top` over `bottom` (both straight alpha), centred: the outline pass is wider than the fill pass by the
// outline on each side, so centring puts each fill glyph in the middle of its ring.
void compositeCentred(const Image& top, Image& bottom) {
    const int dx = (bottom.width - top.width) / 2;
    const int dy = (bottom.height - top.height) / 2;
    for (int y = 0; y < top.height; ++y) {
        const int by = y + dy;
        if (by < 0 || by >= bottom.height) continue;
        for (int x = 0; x < top.width; ++x) {
            const int bx = x + dx;
            if (bx < 0 || bx >= bottom.width) continue;
            const std::uint8_t* s = &top.pixels[(static_cast<std::size_t>(y) * top.width + x) * 4];
            std::uint8_t* d = &bottom.pixels[(static_cast<std::size_t>(by) * bottom.width + bx) * 4];
            const float sa = s[3] / 255.0f;
            const float da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            if (oa <= 0) continue;
            for (int k = 0; k < 3; ++k) {
                d[k] = static_cast<std::uint8_t>(std::lround((s[k] * sa + d[k] * da * (1 - sa)) / oa));
            }
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
        }
    }
}

bool renderText(const std::string& fontFile, float size, const std::string& text, const TextStyle& style, Image& out,
                std::string& error) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (!ttfReady(error)) return false;
    // Label sizes are tens of points; a wild size must not ask for a picture of gigabytes, nor a wild outline.
    constexpr float kMaxPoints = 512;
    constexpr int kMaxOutline = 64;
    const int points = static_cast<int>(std::lround(std::isfinite(size) ? std::clamp(size, 1.0f, kMaxPoints) : 12.0f));
    const int outline = std::clamp(style.outline, 0, kMaxOutline);
    TTF_Font* fill = fontFor({fontFile, points, 0, style.emboldened}, error);
    if (fill == nullptr) return false;
    TTF_Font* ring = outline > 0 ? fontFor({fontFile, points, outline, style.emboldened}, error) : nullptr;
    if (outline > 0 && ring == nullptr) return false;
    if (text.empty()) {
        // Nothing to draw, but a label keeps the height of a line so that it lines up when text arrives.
        out.width = 0;
        out.height = gTtf->fontHeight(ring != nullptr ? ring : fill);
        out.pixels.clear();
        return true;
    }
    if (ring == nullptr) return renderPass(fill, text, style.fill, out, error);
    Image top;
    if (!renderPass(ring, text, style.outlineColor, out, error) || !renderPass(fill, text, style.fill, top, error)) {
        return false;
    }
    compositeCentred(top, out);
    return true;
}

}  // namespace

bool copySurface(SDL_Surface* surface, Image& out, std::string& error, PixelOrder order) {
    // A surface in the order asked for already (text, most PNGs) is copied as it is, without a converted copy.
    const Uint32 wanted = order == PixelOrder::Bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32;
    const bool asIs = surface->format->format == wanted;
    SDL_Surface* rgba = asIs ? surface : SDL_ConvertSurfaceFormat(surface, wanted, 0);
    if (rgba == nullptr) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.order = order;
    const bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
    if (locked) {
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
        const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
        const auto rows = static_cast<std::size_t>(rgba->h);
        if (static_cast<std::size_t>(rgba->pitch) == row) {
            out.pixels.assign(src, src + row * rows);  // no zero fill before the copy
        } else {
            out.pixels.resize(row * rows);
            for (std::size_t y = 0; y < rows; ++y) {
                std::memcpy(out.pixels.data() + y * row, src + y * static_cast<std::size_t>(rgba->pitch), row);
            }
        }
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    }
    if (!asIs) SDL_FreeSurface(rgba);
    if (!locked) error = "cannot read the decoded pixels";
    return locked;
}

bool decodeImage(const std::vector<std::uint8_t>& bytes, PixelOrder order, Image& out, std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "file too large";
        return false;
    }
    // The header's stated size is checked before any decoder sees the bytes, so a small file cannot make one
    // ask for gigabytes of pixels; and only the two formats the game ships reach a decoder at all.
    PictureHeader header;
    if (!readPictureHeader(bytes.data(), bytes.size(), header, error)) return false;
    if (!decodePicture(bytes.data(), bytes.size(), header.format, order, out, error)) return false;
    // The decoder read the same header; a picture of another size means the two disagree about the file.
    if (static_cast<std::uint32_t>(out.width) != header.width ||
        static_cast<std::uint32_t>(out.height) != header.height) {
        out = Image{};
        error = "picture decodes to another size than its header states";
        return false;
    }
    return true;
}

bool writePng(const Image& image, const std::string& file, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "no picture to write";
        return false;
    }
    return writeRgbaPng(image.pixels.data(), image.width, image.height, image.width * 4, file, error);
}

void installCodecs() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        startPictureFiles();
    }
    setImageDecoder([](const std::vector<std::uint8_t>& bytes, PixelOrder order, Image& out, std::string& error) {
        return decodeImage(bytes, order, out, error);
    });
    setTextRasterizer(renderText);
}

void shutdownCodecs() {
    detail::finishDecodingAhead();  // no worker may be inside the decoder once it is shut down
    setTextRasterizer(nullptr);
    releaseFontResolver();
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto& [key, font] : gFonts) gTtf->closeFont(font);
    gFonts.clear();
    if (gTtf != nullptr) gTtf->quit();
    gTtf = nullptr;
    stopPictureFiles();
}

}  // namespace sprig::sdl
