// Reads the command line of `kelvo sim` with the shared option syntax.
#include "SimOptions.h"

#include <algorithm>
#include <thread>

#include "CommandLine.h"
#include "rules/LevelTable.h"

namespace kelvo {

const char* const kSimUsage =
    "usage: kelvo sim [--levels 1-100] [--runs N] [--policy random|greedy|hint|lookahead[,...]] [--seed S]\n"
    "                 [--jobs J] [--out DIR] [--chart FILE.png] [--assets DIR]";

namespace {

std::optional<int> levelNumber(const std::string& word) {
    const auto n = cmdline::parsePositive(word);
    if (!n || *n < LevelTable::kFirstLevel || *n > LevelTable::kLastLevel) return std::nullopt;
    return static_cast<int>(*n);
}

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == at) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// "N", "A-B" or a comma list of them; each level once, in the order given.
bool parseLevels(const std::string& text, std::vector<int>& levels) {
    levels.clear();
    for (const std::string& part : split(text, ',')) {
        const auto dash = part.find('-');
        std::optional<int> first, last;
        if (dash == std::string::npos) {
            first = last = levelNumber(part);
        } else {
            first = levelNumber(part.substr(0, dash));
            last = levelNumber(part.substr(dash + 1));
        }
        if (!first || !last || *first > *last) return false;
        for (int n = *first; n <= *last; ++n)
            if (std::find(levels.begin(), levels.end(), n) == levels.end()) levels.push_back(n);
    }
    return !levels.empty();
}

bool parsePolicies(const std::string& text, std::vector<sim::Policy>& policies) {
    policies.clear();
    for (const std::string& part : split(text, ',')) {
        const auto p = sim::parsePolicy(part);
        if (!p) return false;
        if (std::find(policies.begin(), policies.end(), *p) == policies.end()) policies.push_back(*p);
    }
    return !policies.empty();
}

}  // namespace

std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string& error) {
    SimOptions o;
    for (int n = LevelTable::kFirstLevel; n <= LevelTable::kLastLevel; ++n) o.levels.push_back(n);
    o.policies = {sim::Policy::Greedy};
    o.jobs = static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kSimMostJobs));
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {  // ends the options; sim takes no other words
            if (i + 1 < args.size()) error = "unexpected argument '" + args[i + 1] + "'";
            if (i + 1 < args.size()) return std::nullopt;
            break;
        }
        const cmdline::OptionWord word = cmdline::splitOption(args[i]);
        const std::string& name = word.name;
        if (name == "--help" || name == "-h") {
            o.help = true;
            return o;
        }
        static const char* const kValued[] = {"--levels", "--runs", "--policy", "--seed",
                                              "--jobs",   "--out",  "--chart",  "--assets"};
        if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
            error = name.size() > 1 && name[0] == '-' ? "unknown option '" + name + "'"
                                                      : "unexpected argument '" + name + "'";
            return std::nullopt;
        }
        const auto value = cmdline::takeValue(args, i, word);
        if (!value || value->empty()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string& v = *value;
        if (name == "--levels") {
            if (!parseLevels(v, o.levels)) {
                error = "--levels wants level numbers from 1 to 100 as N, A-B or a comma list, not '" + v + "'";
                return std::nullopt;
            }
        } else if (name == "--runs") {
            const auto n = cmdline::parsePositive(v);
            if (!n || *n > kSimMostRuns) {
                error = "--runs wants a number from 1 to " + std::to_string(kSimMostRuns) + ", not '" + v + "'";
                return std::nullopt;
            }
            o.runs = static_cast<int>(*n);
        } else if (name == "--policy") {
            if (!parsePolicies(v, o.policies)) {
                error = "--policy wants random, greedy, hint or lookahead (or a comma list), not '" + v + "'";
                return std::nullopt;
            }
        } else if (name == "--seed") {
            const auto n = v == "0" ? std::optional<long long>(0) : cmdline::parsePositive(v);
            if (!n) {
                error = "--seed wants a whole number of 0 or more, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<std::uint64_t>(*n);
        } else if (name == "--jobs") {
            const auto n = cmdline::parsePositive(v);
            if (!n || *n > kSimMostJobs) {
                error = "--jobs wants a number from 1 to " + std::to_string(kSimMostJobs) + ", not '" + v + "'";
                return std::nullopt;
            }
            o.jobs = static_cast<int>(*n);
        } else if (name == "--out") {
            o.outDir = v;
        } else if (name == "--chart") {
            if (v.size() < 5 || v.compare(v.size() - 4, 4, ".png") != 0) {
                error = "--chart wants a file name ending in .png, not '" + v + "'";
                return std::nullopt;
            }
            o.chart = v;
        } else {
            o.assetsDir = v;
        }
    }
    return o;
}

}  // namespace kelvo
