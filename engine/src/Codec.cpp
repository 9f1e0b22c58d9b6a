// base64 decoding and zlib/gzip/zstd decompression for the map and property-list readers.
#include "Codec.h"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <array>

namespace sprig::codec {

namespace {

constexpr std::array<std::int8_t, 256> makeTable() {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return t;
}
constexpr auto kTable = makeTable();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::optional<Bytes> base64Decode(std::string_view text) {
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    int quad = 0;     // symbols seen in the current group of four
    int padding = 0;  // '=' seen; only whitespace may follow the padding
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            if (quad < 2) return std::nullopt;
            ++padding;
            ++quad;
            if (quad == 4) quad = 0;
            continue;
        }
        if (padding > 0) return std::nullopt;
        const std::int8_t v = kTable[static_cast<unsigned char>(c)];
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        quad = (quad + 1) % 4;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFFu));
        }
    }
    // A group cut after one symbol cannot encode a byte; padding must complete its group.
    if (quad == 1) return std::nullopt;
    if (padding > 0 && quad != 0) return std::nullopt;
    if (padding > 2) return std::nullopt;
    return out;
}

std::optional<Bytes> inflate(const std::uint8_t* data, std::size_t size, Wrapper wrapper, std::size_t maxOutput,
                             std::string& error) {
    if (size == 0) {
        error = "empty compressed stream";
        return std::nullopt;
    }
    int windowBits = 15;
    switch (wrapper) {
    case Wrapper::Zlib:
        windowBits = 15;
        break;
    case Wrapper::Gzip:
        windowBits = 15 + 16;
        break;
    case Wrapper::Sniff:
        windowBits = 15 + 32;
        break;
    }
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) {
        error = "zlib could not start";
        return std::nullopt;
    }
    Bytes out;
    std::array<std::uint8_t, 16384> chunk{};
    // zlib counts in uInt; feed large inputs in slices.
    const std::uint8_t* next = data;
    std::size_t left = size;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (zs.avail_in == 0 && left > 0) {
            const std::size_t slice = left > (1u << 30) ? (1u << 30) : left;
            zs.next_in = const_cast<Bytef*>(next);
            zs.avail_in = static_cast<uInt>(slice);
            next += slice;
            left -= slice;
        }
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = ::inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            error = (rc == Z_BUF_ERROR) ? "compressed stream ends early" : "compressed stream is damaged";
            inflateEnd(&zs);
            return std::nullopt;
        }
        const std::size_t produced = chunk.size() - zs.avail_out;
        if (out.size() + produced > maxOutput) {
            error = "compressed stream holds more data than expected";
            inflateEnd(&zs);
            return std::nullopt;
        }
        out.insert(out.end(), chunk.data(), chunk.data() + produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0 && left == 0) {
            error = "compressed stream ends early";
            inflateEnd(&zs);
            return std::nullopt;
        }
    }
    inflateEnd(&zs);
    return out;
}

std::optional<Bytes> unzstd(const std::uint8_t* data, std::size_t size, std::size_t maxOutput, std::string& error) {
    if (size == 0) {
        error = "empty compressed stream";
        return std::nullopt;
    }
    ZSTD_DStream* stream = ZSTD_createDStream();
    if (stream == nullptr) {
        error = "zstd could not start";
        return std::nullopt;
    }
    // A frame names the window its decoder must hold; past 16 MiB (more than any layer holds) it is refused, so a
    // small hostile stream cannot make us allocate the library's 128 MiB default.
    ZSTD_DCtx_setParameter(stream, ZSTD_d_windowLogMax, 24);
    Bytes out;
    std::array<std::uint8_t, 16384> chunk{};
    ZSTD_inBuffer in{data, size, 0};
    std::size_t hint = 1;  // non-zero while a frame is still open
    std::optional<Bytes> result;
    while (true) {
        ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
        hint = ZSTD_decompressStream(stream, &o, &in);
        if (ZSTD_isError(hint)) {
            error = ZSTD_getErrorCode(hint) == ZSTD_error_frameParameter_windowTooLarge
                        ? std::string("compressed stream asks for more memory than any layer needs")
                        : std::string("compressed stream is damaged (") + ZSTD_getErrorName(hint) + ")";
            break;
        }
        if (out.size() + o.pos > maxOutput) {
            error = "compressed stream holds more data than expected";
            break;
        }
        out.insert(out.end(), chunk.data(), chunk.data() + o.pos);
        if (in.pos < in.size) continue;
        // Every input byte is taken. A frame closed and flushed (0) is the end, even when its last bytes filled
        // the chunk exactly: asking again would open a new frame with nothing to read. A frame still open that
        // left room in the chunk has nothing more to give.
        if (hint == 0) {
            result = std::move(out);
            break;
        }
        if (o.pos < o.size) {
            error = "compressed stream ends early";
            break;
        }
    }
    ZSTD_freeDStream(stream);
    return result;
}

}  // namespace sprig::codec
