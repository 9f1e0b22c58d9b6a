// Engine log lines: printf-style, one line each, to standard error and (when capturing) into a buffer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sprig {

// Writes one line (a trailing newline is added when missing) to stderr, made printable (below). When capture is on, the line is also kept
// so the headless runner can hand it out in its next `dump`.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void setLogCapture(bool on);

// Text as it may be printed on one line of a terminal: control characters (escapes, newlines, NUL, the C1 set),
// DEL, the backslash and bytes that are not UTF-8 are shown as \xNN, so that text from a file can neither forge
// output lines nor hide them.
std::string printableText(std::string_view text);
// Lines captured since the previous call; clears the buffer.
std::vector<std::string> takeLogLines();

}  // namespace sprig
