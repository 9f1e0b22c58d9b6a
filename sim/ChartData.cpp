// The chart's figures to text and back, in full precision so the tool draws what the simulator measured.
#include "ChartData.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace kelvo::sim {

// Turns level statistics into lines of words and parses such lines back. The writer prints doubles
// with 17 significant digits, enough for the same value to be read again, and adds the wanted rate
// only where it is set. The reader splits the text into lines, then each line into words, and
// checks a line fully before storing it. Only the fields on the line make the trip; the rest of
// LevelStats keeps its defaults.
std::string chartDataText(const std::vector<LevelStats>& stats) {
    std::string out;
    char line[160];
    for (const LevelStats& s : stats) {
        std::snprintf(line, sizeof line, "%d %s %.17g %.17g %.17g", s.level, policyName(s.policy), s.passRate,
                      s.reachedPerMove, s.neededPerMove);
        out += line;
        if (s.wanted) {
            std::snprintf(line, sizeof line, " %.17g", *s.wanted);
            out += line;
        }
        out += '\n';
    }
    return out;
}

bool readChartData(const std::string& text, std::vector<LevelStats>& out, std::string& why) {
    out.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Blank lines are skipped but still counted, so the number in why matches the text.
        if (line.empty()) continue;
        std::istringstream words(line);
        LevelStats s;
        std::string policy, wanted, rest;
        bool read = static_cast<bool>(words >> s.level >> policy >> s.passRate >> s.reachedPerMove >> s.neededPerMove);
        if (read && words >> wanted) {  // the wanted rate, when the run was given one
            std::istringstream field(wanted);
            double w = 0;
            // eof means the whole word was used up: "0.5" passes, "0.5x" does not.
            read = static_cast<bool>(field >> w) && field.eof() && std::isfinite(w);
            s.wanted = w;
        }
        // Any further word makes the line bad. With no wanted rate the stream has already failed,
        // so this read fails too and the line stands.
        read = read && !(words >> rest);
        const auto parsed = parsePolicy(policy);
        if (!read || !parsed || s.level < 1 || !std::isfinite(s.passRate) || !std::isfinite(s.reachedPerMove) ||
            !std::isfinite(s.neededPerMove)) {
            why = "line " + std::to_string(number) + " is not LEVEL POLICY PASS REACHED NEEDED [WANTED]";
            // Lines accepted before the bad one remain in out.
            return false;
        }
        s.policy = *parsed;
        out.push_back(s);
    }
    return true;
}

}  // namespace kelvo::sim
