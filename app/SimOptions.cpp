// Reads the command line of `kelvo sim` with the shared option syntax.
#include "SimOptions.h"

#include <algorithm>

#include "CommandLine.h"
#include "Cores.h"
#include "rules/LevelTable.h"

namespace kelvo {

// Turns the words after `kelvo sim` into a SimOptions, or into nullopt and one message for the
// user. parseSimOptions sets the defaults, lets the options overwrite their fields as the words
// are read left to right, and stops at the first bad one. Rules that tie options together wait
// until after the loop, so the options may come in any order. The list helpers clear their target
// before filling it, so a list that is given replaces the default.
const char* const kSimUsage =
    "usage: kelvo sim [--levels 1-100] [--runs N]\n"
    "                 [--policy random|greedy|hint|lookahead|oracle|weak|middle|strong[,...]] [--seed S]\n"
    "                 [--jobs J] [--shard K/N] [--out DIR] [--chart FILE.png] [--wanted FILE] [--assets DIR]\n"
    "       kelvo sim merge DIR... [--out DIR] [--chart FILE.png] [--wanted FILE] [--assets DIR]";

namespace {

std::optional<int> levelNumber(const std::string& word) {
    const auto n = cmdline::parsePositive(word);
    // The range is checked before the cast to int, so a huge number cannot wrap round into a valid
    // level.
    if (!n || *n < LevelTable::kFirstLevel || *n > LevelTable::kLastLevel) return std::nullopt;
    return static_cast<int>(*n);
}

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Goes one step past the last character so that the end closes the last part: "a,,b" gives
    // "a", "" and "b", and an empty text gives one empty part.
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
        // A backward range such as "9-5" is refused. Levels added by earlier parts stay in the
        // list, so a caller must drop it on false.
        if (!first || !last || *first > *last) return false;
        // "3-5,4,1" gives 3, 4, 5, 1: the second 4 is skipped.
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
    // At least one job even if the core count comes back as 0, and no more than --jobs itself
    // would accept.
    o.jobs = std::clamp(sim::usableCores(), 1, kSimMostJobs);
    std::size_t i = 0;
    // Only the first word selects merge; later in a sim command line it is an unexpected argument.
    if (!args.empty() && args[0] == "merge") {
        o.merge = true;
        i = 1;
    }
    for (; i < args.size(); ++i) {
        if (args[i] == "--") {  // ends the options: merge takes the words after it as folders, sim takes none
            for (std::size_t k = i + 1; k < args.size(); ++k) {
                if (!o.merge) {
                    error = "unexpected argument '" + args[k] + "'";
                    return std::nullopt;
                }
                // Taken as it stands, so a folder whose name begins with a dash can be given after
                // `--`.
                o.shardDirs.push_back(args[k]);
            }
            break;
        }
        const cmdline::OptionWord word = cmdline::splitOption(args[i]);
        const std::string& name = word.name;
        if (name == "--help" || name == "-h") {
            // Returns before the closing checks, so `merge --help` works without folders. A bad
            // word ahead of it still fails.
            o.help = true;
            return o;
        }
        if (o.merge && !name.empty() && name[0] != '-') {
            o.shardDirs.push_back(name);
            continue;
        }
        // A name added here also needs its own branch below: the last else takes whatever is left
        // as --assets.
        static const char* const kValued[] = {"--levels", "--runs",  "--policy", "--seed",  "--jobs",
                                              "--out",    "--chart", "--assets", "--shard", "--wanted"};
        static const char* const kMergeValued[] = {"--out", "--chart", "--assets", "--wanted"};
        const bool known =
            o.merge ? std::find(std::begin(kMergeValued), std::end(kMergeValued), name) != std::end(kMergeValued)
                    : std::find(std::begin(kValued), std::end(kValued), name) != std::end(kValued);
        if (!known) {
            error = name.size() > 1 && name[0] == '-' ? "unknown option '" + name + "'"
                                                      : "unexpected argument '" + name + "'";
            return std::nullopt;
        }
        const auto value = cmdline::takeValue(args, i, word);
        // An empty value is refused, so an empty outDir, chart or wanted can stand for "not
        // given".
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
                error = "--policy wants " + sim::policyNames() + " (or a comma list), not '" + v + "'";
                return std::nullopt;
            }
        } else if (name == "--seed") {
            // Zero is a valid seed but not a positive number, so it is matched by its text first.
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
            o.jobsAsked = true;
        } else if (name == "--shard") {
            const auto slash = v.find('/');
            // Without a slash, substr(0, npos) is the whole text and n stays empty, so "3" is
            // refused. "2/4" gives {2, 4}; "5/4" fails on K > N. The limit on N bounds K too, so
            // both fit an int.
            const auto k = cmdline::parsePositive(v.substr(0, slash));
            const auto n = slash == std::string::npos ? std::nullopt : cmdline::parsePositive(v.substr(slash + 1));
            if (!k || !n || *k > *n || *n > kSimMostRuns) {
                error = "--shard wants K/N with 1 <= K <= N <= " + std::to_string(kSimMostRuns) + ", not '" + v + "'";
                return std::nullopt;
            }
            o.shard = {static_cast<int>(*k), static_cast<int>(*n)};
            o.sharded = true;
        } else if (name == "--out") {
            o.outDir = v;
        } else if (name == "--chart") {
            // Five characters are the least that leave a name before the ending: ".png" alone is
            // refused, and so is "a.PNG", as case counts.
            if (v.size() < 5 || v.compare(v.size() - 4, 4, ".png") != 0) {
                error = "--chart wants a file name ending in .png, not '" + v + "'";
                return std::nullopt;
            }
            o.chart = v;
        } else if (name == "--wanted") {
            o.wanted = v;
        } else {
            o.assetsDir = v;
        }
    }
    if (o.merge && o.shardDirs.empty()) {
        error = "merge wants the folders the shards wrote";
        return std::nullopt;
    }
    if (o.sharded && o.outDir.empty()) {
        error = "--shard wants --out DIR, where the shard's runs go";
        return std::nullopt;
    }
    if (o.sharded && !o.chart.empty()) {
        error = "--shard draws no chart: merge the shards with `kelvo sim merge` and give --chart there";
        return std::nullopt;
    }
    return o;
}

}  // namespace kelvo
