// Internal: PNG and JPEG files to RGBA8 pixels and RGBA8 pixels to a PNG file, by whichever library the build uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sprig/PictureHeader.h"
#include "sprig/Texture.h"

struct SDL_Surface;

namespace sprig::sdl {

// An SDL surface's pixels as 8-bit pixels in `order` (SdlCodecs.cpp; text and the browser's pictures come as
// surfaces).
bool copySurface(SDL_Surface* surface, Image& out, std::string& error, PixelOrder order = PixelOrder::Rgba);

// Decodes a file whose header has been checked (its format and size read by readPictureHeader) into 8-bit pixels
// in `order`, rows top to bottom, packed. False with the reason when the data cannot be decoded. Safe on several
// threads at once.
bool decodePicture(const std::uint8_t* data, std::size_t size, PictureFormat format, PixelOrder order, Image& out,
                   std::string& error);
// Writes RGBA8 rows (`pitch` bytes apart) as a PNG file.
bool writeRgbaPng(const std::uint8_t* rgba, int width, int height, int pitch, const std::string& file,
                  std::string& error);
// Starts and stops the libraries behind them (safe to call again).
void startPictureFiles();
void stopPictureFiles();

}  // namespace sprig::sdl
