// Reads a PNG's or JPEG's stated size from its header bytes and checks it against the decoding limits.
#include "sprig/PictureHeader.h"

#include <cstring>

namespace sprig {

namespace {

std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | std::uint32_t{p[1]}; }
std::uint32_t be32(const std::uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }

bool readPng(const std::uint8_t* data, std::size_t size, PictureHeader& out, std::string& error) {
    // Signature (8), then the first chunk, which must be IHDR: length (4), type (4), width (4), height (4).
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        error = "PNG header is cut short or does not start with its size";
        return false;
    }
    out.format = PictureFormat::Png;
    out.width = be32(data + 16);
    out.height = be32(data + 20);
    // Every chunk must fit in the file, up to the end chunk: the decoder trusts a chunk's stated length and would
    // spend minutes reading a 1.5 GB image-data chunk out of a file of 183 bytes.
    std::size_t at = 8;
    while (at + 12 <= size) {
        const std::uint64_t length = be32(data + at);
        char type[5] = {};
        std::memcpy(type, data + at + 4, 4);
        for (char& c : type) {
            if (c != 0 && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) c = '?';
        }
        if (length > size - at - 12) {
            error = std::string("PNG chunk ") + type + " claims " + std::to_string(length) +
                    " bytes, more than the file holds";
            return false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        at += 12 + static_cast<std::size_t>(length);
    }
    error = "PNG is cut short before its end";
    return false;
}

// Start-of-frame markers carry the size: C0-CF except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// conditioning).
bool isStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool readJpeg(const std::uint8_t* data, std::size_t size, PictureHeader& out, std::string& error) {
    // After the start-of-image marker come segments: FF, a marker byte, and (but for the standalone markers)
    // a two-byte length that counts itself. The size is in the first start-of-frame segment; it must come
    // before the scan data, which is where the decoder would start to allocate pixels.
    std::size_t at = 2;
    while (true) {
        if (at >= size || data[at] != 0xFF) break;
        while (at < size && data[at] == 0xFF) ++at;  // a marker's FF, and any fill bytes before it
        if (at >= size) break;
        const std::uint8_t marker = data[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // standalone
        if (marker == 0xD9 || marker == 0xDA) break;                         // end of image, start of scan
        if (at + 2 > size) break;
        const std::size_t length = be16(data + at);
        if (length < 2) break;
        if (isStartOfFrame(marker)) {
            // Length (2), precision (1), height (2), width (2).
            if (length < 7 || at + 7 > size) break;
            out.format = PictureFormat::Jpeg;
            out.height = be16(data + at + 3);
            out.width = be16(data + at + 5);
            // The decoder fills a file cut short with grey and says nothing; its end marker (which the coded
            // data cannot hold, as it stuffs every FF) tells the two apart.
            for (std::size_t end = at + length; end + 1 < size; ++end) {
                if (data[end] == 0xFF && data[end + 1] == 0xD9) return true;
            }
            error = "JPEG is cut short before its end";
            return false;
        }
        at += length;
    }
    error = "JPEG states no size before its image data";
    return false;
}

}  // namespace

bool readPictureHeader(const std::uint8_t* data, std::size_t size, PictureHeader& out, std::string& error) {
    constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool read = false;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
        read = readPng(data, size, out, error);
    } else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        read = readJpeg(data, size, out, error);
    } else {
        error = size == 0 ? "empty file" : "not a PNG or JPEG picture";
        return false;
    }
    if (!read) return false;
    const std::uint64_t w = out.width, h = out.height;
    if (w == 0 || h == 0) {
        error = "picture states a size of " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
        return false;
    }
    if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large";
        return false;
    }
    return true;
}

}  // namespace sprig
