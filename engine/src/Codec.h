// Byte codecs shared by the map and property-list readers: base64 and zlib/gzip inflation with a size cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sprig::codec {

using Bytes = std::vector<std::uint8_t>;

// Standard base64 (RFC 4648 alphabet). ASCII whitespace anywhere is skipped, since editors wrap and indent
// the text; any other character outside the alphabet, or misplaced padding, makes the input invalid.
std::optional<Bytes> base64Decode(std::string_view text);

enum class Wrapper { Zlib, Gzip, Sniff };

// Inflates a zlib or gzip stream. Fails (with a reason in `error`) on a damaged stream, on a stream that
// stops early, or when the output would exceed `maxOutput` bytes; the cap keeps a small hostile file from
// asking for gigabytes.
std::optional<Bytes> inflate(const std::uint8_t* data, std::size_t size, Wrapper wrapper, std::size_t maxOutput,
                             std::string& error);

}  // namespace sprig::codec
