// Finds the font file for a label's font name: a font file among the resources, or a family through fontconfig.
#pragma once

#include <optional>
#include <string>

namespace sprig {

// "fonts/x.ttf" (a resource path ending in .ttf/.otf/.ttc) is looked up through the file search paths;
// any other name is a family ("Arial") matched by fontconfig, which maps Arial to its metric-compatible
// Liberation Sans on Debian. Results are cached per name. Returns nullopt (with a log line, once per name)
// when nothing usable is found.
std::optional<std::string> resolveFontFile(const std::string& fontName, bool bold = false);

// Forgets the cached answers and closes fontconfig (at shutdown; the next lookup opens it again).
void releaseFontResolver();

}  // namespace sprig
