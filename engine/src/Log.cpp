// Log lines to standard error, optionally captured for the headless runner's dump.
#include "sprig/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace sprig {
namespace {
std::mutex gMutex;
bool gCapture = false;
std::vector<std::string> gLines;
constexpr std::size_t kMaxCaptured = 10000;  // a runaway logger must not eat the memory between two dumps
std::size_t gDropped = 0;
}  // namespace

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
    std::fprintf(stderr, "%s\n", line.c_str());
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
