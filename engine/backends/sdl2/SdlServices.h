// Internal: the services built on SDL2's libraries, shared by the headless runner and the window backend.
#pragma once

#include <memory>
#include <string>

#include "sprig/Audio.h"
#include "sprig/Texture.h"

namespace sprig::sdl {

// Installs the SDL2_image picture decoder and the SDL2_ttf text rasteriser (safe to call again).
void installCodecs();
// Closes the fonts and libraries installCodecs opened.
void shutdownCodecs();

// Decodes a PNG or JPEG file, once its header passes the size check, into 8-bit pixels in the order asked for.
bool decodeImage(const std::vector<std::uint8_t>& bytes, PixelOrder order, Image& out, std::string& error);
inline bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out, std::string& error) {
    return decodeImage(bytes, PixelOrder::Rgba, out, error);
}
// Writes RGBA8 pixels as a PNG file.
bool writePng(const Image& image, const std::string& file, std::string& error);

// The running scene drawn at the visible size by the window's renderer code on SDL's software renderer (row 0 at
// the top): into pixels, or straight into a PNG file. Returns false with a reason.
bool renderFrame(Image& out, std::string& error);
bool writeFramePng(const std::string& file, std::string& error);
// Frees the surface and renderer the shots draw on (with the pictures uploaded to it).
void releaseShotTarget();

// The SDL2_mixer audio engine. Opens the default device, or SDL's dummy driver when there is none, so the
// game runs (and the record fills) without sound hardware.
std::unique_ptr<AudioEngine> createMixerAudio();

}  // namespace sprig::sdl
