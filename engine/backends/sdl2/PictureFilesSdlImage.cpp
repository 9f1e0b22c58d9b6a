// PNG and JPEG files through SDL2_image, for the browser build (whose SDL2_image decodes with its built-in code).
#include <SDL.h>
#include <SDL_image.h>

#include <limits>

#include "PictureFiles.h"

namespace sprig::sdl {

namespace {

// Passes pictures between memory, SDL surfaces and files, with `copySurface` producing the packed
// pixels. The flag records that SDL2_image was started, so a repeated start or stop does nothing.
bool gReady = false;

}  // namespace

bool decodePicture(const std::uint8_t* data, std::size_t size, PictureFormat format, PixelOrder order, Image& out,
                   std::string& error) {
    // SDL takes the size as an int, so a larger one would be cut by the cast below.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "file too large";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* surface = format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The loaders leave the stream open, so it is closed here whether or not they gave a surface.
    SDL_RWclose(rw);
    if (surface == nullptr) {
        error = IMG_GetError();
        return false;
    }
    const bool ok = copySurface(surface, out, error, order);
    SDL_FreeSurface(surface);
    return ok;
}

bool writeRgbaPng(const std::uint8_t* rgba, int width, int height, int pitch, const std::string& file,
                  std::string& error) {
    // The surface borrows the caller's rows without copying them; the cast is needed only because
    // SDL takes a non-const pointer, and freeing the surface leaves the rows alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32, pitch,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

void startPictureFiles() {
    if (gReady) return;
    const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    gReady = (IMG_Init(wanted) & wanted) != 0;
}

void stopPictureFiles() {
    if (gReady) IMG_Quit();
    gReady = false;
}

}  // namespace sprig::sdl
