// Pictures of the frame without a window: the window's renderer drawing on SDL's software renderer over a surface.
#include <SDL.h>

#include <cmath>
#include <memory>

#include "PictureFiles.h"
#include "SdlRenderer.h"
#include "SdlServices.h"
#include "sprig/Director.h"

namespace sprig::sdl {

namespace {

// Kept from one shot to the next (a script may take many), so pictures are uploaded once per run.
struct ShotTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawing;

    // Surface last, because the renderer draws into it. The null checks serve a target that
    // targetFor gave up on halfway.
    ~ShotTarget() {
        drawing.reset();  // marks the uploaded copies as gone with the renderer
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
};

std::unique_ptr<ShotTarget>& targetSlot() {
    static std::unique_ptr<ShotTarget> target;
    return target;
}

// The slot keeps ownership: the pointer holds until a shot of another size or releaseShotTarget.
// Sizes round to the nearest pixel, so 959.6 gives 960, while 0.4 gives 0 and is refused.
ShotTarget* targetFor(Size screen, std::string& error) {
    const int w = static_cast<int>(std::lround(screen.width));
    const int h = static_cast<int>(std::lround(screen.height));
    if (w <= 0 || h <= 0) {
        error = "the screen is empty";
        return nullptr;
    }
    std::unique_ptr<ShotTarget>& slot = targetSlot();
    if (slot && slot->surface->w == w && slot->surface->h == h) return slot.get();
    // Emptied before the new target is made, so a failure below leaves no target and the next shot
    // starts afresh.
    slot.reset();
    auto target = std::make_unique<ShotTarget>();
    // RGBA32 means the bytes run R, G, B, A on any machine, so both callers of drawFrame take the
    // pixels without converting them.
    target->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (target->surface != nullptr) target->renderer = SDL_CreateSoftwareRenderer(target->surface);
    // Also catches a failed surface, since the renderer then stays null; the local target frees
    // whatever was made.
    if (target->renderer == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    target->drawing = std::make_unique<SdlRenderer>(target->renderer, screen);
    // Filled only with a complete target, which is why the size test above can read the surface
    // unchecked.
    slot = std::move(target);
    return slot.get();
}

SDL_Surface* drawFrame(std::string& error) {
    Director& director = Director::getInstance();
    ShotTarget* target = targetFor(director.getView().screen, error);
    if (target == nullptr) return nullptr;
    director.drawScene(*target->drawing);  // clears to black first
    return target->surface;
}

}  // namespace

bool renderFrame(Image& out, std::string& error) {
    SDL_Surface* surface = drawFrame(error);
    if (surface == nullptr) return false;
    out.width = surface->w;
    out.height = surface->h;
    const auto row = static_cast<std::size_t>(surface->w) * 4;
    out.pixels.resize(row * static_cast<std::size_t>(surface->h));
    const auto* from = static_cast<const std::uint8_t*>(surface->pixels);
    // The surface's pitch may exceed the packed row, so rows are copied one by one: at width 3,
    // row 1 is read from byte `pitch` and written at byte 12.
    for (int y = 0; y < surface->h; ++y) {
        std::copy_n(from + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch), row,
                    out.pixels.data() + static_cast<std::size_t>(y) * row);
    }
    return true;
}

bool writeFramePng(const std::string& file, std::string& error) {
    SDL_Surface* surface = drawFrame(error);
    if (surface == nullptr) return false;
    // Passing the pitch along spares the packed copy that renderFrame makes.
    return writeRgbaPng(static_cast<const std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch, file,
                        error);
}

void releaseShotTarget() { targetSlot().reset(); }

}  // namespace sprig::sdl
