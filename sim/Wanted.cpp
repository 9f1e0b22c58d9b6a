// Reads the wanted-curve file.
#include "Wanted.h"

#include <fstream>
#include <sstream>

namespace kelvo::sim {

// Builds the map line by line and gives up at the first bad line, returning none of the rates read
// before it. Skipped lines are counted too, so the number in why matches the file.
std::optional<std::map<int, double>> readWanted(const std::string& path, std::string& why) {
    std::ifstream in(path);
    if (!in) {
        why = path + ": cannot be read";
        return std::nullopt;
    }
    std::map<int, double> wanted;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        std::istringstream levelWord(first);
        int level = 0;
        double rate = -1;
        std::string rest;
        // The level has its own stream so that "5x 0.8" fails for not reaching the end; "5 0.8
        // 0.9" fails because rest finds a word.
        if (!(levelWord >> level) || !levelWord.eof() || !(words >> rate) || (words >> rest) || level < 1 ||
            level > 100 || !(rate >= 0 && rate <= 1) || wanted.count(level)) {
            why = path + ":" + std::to_string(number) +
                  ": want 'LEVEL RATE', a level from 1 to 100 once, a rate from 0 to 1";
            return std::nullopt;
        }
        wanted[level] = rate;
    }
    return wanted;
}

}  // namespace kelvo::sim
