// Engine log lines: printf-style, one line each, to standard error and (when capturing) into a buffer.
#pragma once

#include <string>
#include <vector>

namespace sprig {

// Writes one line (a trailing newline is added when missing) to stderr. When capture is on, the line is also kept
// so the headless runner can hand it out in its next `dump`.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void setLogCapture(bool on);
// Lines captured since the previous call; clears the buffer.
std::vector<std::string> takeLogLines();

}  // namespace sprig
