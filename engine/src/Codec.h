// Text and byte codecs shared by the map and property-list readers: numbers, base64, zlib/gzip/zstd with a size cap.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sprig::codec {

using Bytes = std::vector<std::uint8_t>;

// `s` without the XML whitespace (space, tab, CR, LF) at either end.
inline std::string_view trimXmlSpace(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The whole of `text` as a number of type T, allowing XML whitespace around it and one leading '+', as map
// attributes and property-list values are written by hand and by editors alike.
template <typename T>
bool parseNumber(std::string_view text, T& out) {
    text = trimXmlSpace(text);
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Standard base64 (RFC 4648 alphabet). ASCII whitespace anywhere is skipped, since editors wrap and indent
// the text; any other character outside the alphabet, or misplaced padding, makes the input invalid.
std::optional<Bytes> base64Decode(std::string_view text);

enum class Wrapper { Zlib, Gzip, Sniff };

// Inflates a zlib or gzip stream. Fails (with a reason in `error`) on a damaged stream, on a stream that
// stops early, or when the output would exceed `maxOutput` bytes; the cap keeps a small hostile file from
// asking for gigabytes.
std::optional<Bytes> inflate(const std::uint8_t* data, std::size_t size, Wrapper wrapper, std::size_t maxOutput,
                             std::string& error);

// Decompresses a Zstandard stream (one or more frames), with the same failures and the same output cap as inflate.
std::optional<Bytes> unzstd(const std::uint8_t* data, std::size_t size, std::size_t maxOutput, std::string& error);

}  // namespace sprig::codec
