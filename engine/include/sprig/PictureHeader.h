// The picture formats the game decodes and the size check every picture passes before it is decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sprig {

// Only the formats the game ships are decoded: every other decoder would be one more header to trust.
enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The largest picture decoded: a side of at most this many pixels ...
constexpr std::uint64_t kMaxPictureSide = 16384;
// ... and at most this many pixels in all (64 MB once decoded to RGBA, some 200 MB at the decoder's peak; the
// largest picture the game ships is 520 x 640).
constexpr std::uint64_t kMaxPicturePixels = 4096ull * 4096ull;
// What every decoded picture held at once may cost together (RGBA bytes); the game's own come to 24 MB.
constexpr std::uint64_t kMaxDecodedPictureBytes = 256ull << 20;

// Reads the format and size a picture's own header states, from the bytes alone and without decoding, and
// checks the size against the limits above. False, with the reason in `error`, for a format other than PNG or
// JPEG, a header cut short, a JPEG without its end marker, a PNG chunk longer than the file or a PNG without
// its end chunk, a size of zero, or a size over the limits.
bool readPictureHeader(const std::uint8_t* data, std::size_t size, PictureHeader& out, std::string& error);

}  // namespace sprig
