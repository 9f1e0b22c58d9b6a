// Log lines to standard error, optionally captured for the headless runner's dump.
#include "sprig/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace sprig {
namespace {
std::mutex gMutex;
bool gCapture = false;
std::vector<std::string> gLines;
constexpr std::size_t kMaxCaptured = 10000;  // a runaway logger must not eat the memory between two dumps
std::size_t gDropped = 0;
}  // namespace

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto hex = [&out](unsigned char c) {
        static const char kDigits[] = "0123456789abcdef";
        out += "\\x";
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F || c == '\\') {
                hex(c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence (no overlong form, no surrogate, at most U+10FFFF, no C1 control) is kept.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        bool ok = length != 0 && c <= 0xF4 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (ok) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            ok = !(c == 0xC2 && c1 < 0xA0) && !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0) &&
                 !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
        }
        if (!ok) {
            hex(c);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        line.resize(static_cast<std::size_t>(n));
        std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    }
    va_end(args);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();

    std::lock_guard<std::mutex> lock(gMutex);
    // A line may carry text from a file (a map's layer name, a picture's path): shown escaped on a terminal.
    std::fprintf(stderr, "%s\n", printableText(line).c_str());
    std::fflush(stderr);
    if (gCapture) {
        if (gLines.size() < kMaxCaptured) {
            gLines.push_back(std::move(line));
        } else {
            ++gDropped;
        }
    }
}

void setLogCapture(bool on) {
    std::lock_guard<std::mutex> lock(gMutex);
    gCapture = on;
    if (!on) {
        gLines.clear();
        gDropped = 0;
    }
}

std::vector<std::string> takeLogLines() {
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<std::string> out;
    out.swap(gLines);
    if (gDropped > 0) {
        // Appended piece by piece: GCC 12 at -O3 misreads `"(" + std::string` as an overlapping copy (-Wrestrict).
        std::string note = "(";
        note += std::to_string(gDropped);
        note += " more log lines dropped)";
        out.push_back(std::move(note));
        gDropped = 0;
    }
    return out;
}

}  // namespace sprig
