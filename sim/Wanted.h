// The wanted pass rate per level (tools/assets/levels/wanted.txt), shown beside what the bots reach.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kelvo::sim {

// "LEVEL RATE" lines (rate 0 to 1, each level once), `#` comments and blank lines. None, with why (the file and
// line), when the file cannot be read or a line is not one.
std::optional<std::map<int, double>> readWanted(const std::string& path, std::string& why);

}  // namespace kelvo::sim
