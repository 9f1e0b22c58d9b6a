// Fuzz target: a tile layer's data in each encoding the map reader takes. The first byte picks the encoding and
// the layer's size, the rest is the data: as text for csv and base64, as raw bytes that this target base64-encodes
// for zlib, gzip and zstd (so mutations reach the compressed stream itself), and straight into the decompressors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Codec.h"
#include "sprig/TmxMap.h"

namespace {

std::string base64(const std::uint8_t* data, std::size_t size) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t n = (std::uint32_t{data[i]} << 16) | (i + 1 < size ? std::uint32_t{data[i + 1]} << 8 : 0) |
                                (i + 2 < size ? std::uint32_t{data[i + 2]} : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < size ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < size ? alphabet[n & 63] : '=';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0] % 7;
    // Sizes up to 16 x 16 from the top bits, so a short input can describe any small layer.
    const int w = 1 + (data[0] >> 4), h = 1 + ((data[0] >> 1) & 7) * 2;
    ++data;
    --size;
    if (mode >= 5) {
        // Straight in, with an output cap that the input may hit exactly, fall short of or pass.
        std::string error;
        const std::size_t cap = std::size_t{1} << (10 + w % 8);
        const auto out = mode == 5 ? sprig::codec::inflate(data, size, sprig::codec::Wrapper::Sniff, cap, error)
                                   : sprig::codec::unzstd(data, size, cap, error);
        if (out && out->size() > cap) std::abort();
        (void)sprig::codec::base64Decode(std::string_view(reinterpret_cast<const char*>(data), size));
        return 0;
    }
    static const char* const kData[] = {
        "encoding=\"csv\"", "encoding=\"base64\"", "encoding=\"base64\" compression=\"zlib\"",
        "encoding=\"base64\" compression=\"gzip\"", "encoding=\"base64\" compression=\"zstd\""};
    const std::string body = mode <= 1 ? std::string(reinterpret_cast<const char*>(data), size) : base64(data, size);
    const std::string doc = "<map orientation=\"orthogonal\" width=\"" + std::to_string(w) + "\" height=\"" +
                            std::to_string(h) + "\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"title\" width=\"" +
                            std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"><data " + kData[mode] + ">" +
                            body + "</data></layer></map>";
    std::string error;
    if (const std::optional<sprig::TmxMap> map = sprig::TmxMap::parse(doc, error)) {
        std::uint64_t sum = 0;
        for (const sprig::TmxLayer& layer : map->layers()) {
            for (int y = 0; y < layer.height(); ++y) {
                for (int x = 0; x < layer.width(); ++x) sum += layer.rawGidAt(x, y);
            }
        }
        (void)sum;
    }
    return 0;
}
