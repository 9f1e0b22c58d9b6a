// Shard ranges, the shard header's text, and the runs.csv line reader.
#include "Shard.h"

#include <sstream>

#include "Policy.h"

namespace kelvo::sim {

// Cuts the run numbers into ranges, one per shard, writes the header that says what was asked, and
// turns header and run lines back into structs. Both readers break the text up with split, pass
// numbers through whole or small, and return none as soon as a field they read does not fit, so a
// caller never gets a half-filled struct.
const char* const kShardFile = "shard.txt";

namespace {

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, at)) parts.push_back(part);
    // getline gives no part after a final separator, so it is added here: "a,b," makes three
    // parts, while empty text makes none.
    if (!text.empty() && text.back() == at) parts.emplace_back();
    return parts;
}

// A whole decimal number from 0 to most, nothing else.
std::optional<long long> whole(const std::string& text, long long most) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    long long v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > most) return std::nullopt;
    }
    return v;
}

std::optional<int> small(const std::string& text) {
    // The limit of a billion fits an int, so the cast loses nothing.
    const auto v = whole(text, 1'000'000'000);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

std::optional<Stuck> stuckOf(const std::string& name) {
    // A Stuck value left out of this list would make parseRunLine reject its lines.
    for (const Stuck s : {Stuck::None, Stuck::NoMove, Stuck::Busy})
        if (name == stuckName(s)) return s;
    return std::nullopt;
}

}  // namespace

std::pair<int, int> shardRuns(int runs, ShardPart part) {
    // Multiplies before dividing, in long long because runs * k can pass an int. 10 runs in 3
    // shards cut at 0, 3, 6 and 10, so the last shard plays four.
    const auto at = [&](int k) { return static_cast<int>(static_cast<long long>(runs) * k / part.count); };
    return {at(part.index - 1), at(part.index)};
}

std::string shardText(const ShardHeader& h) {
    std::string levels, policies;
    for (const int l : h.levels) {
        if (!levels.empty()) levels += ',';
        levels += std::to_string(l);
    }
    for (const Policy p : h.policies) {
        if (!policies.empty()) policies += ',';
        policies += policyName(p);
    }
    // parseShard finds these lines by position and leading word, so both must change together.
    return "kelvo sim shard " + std::to_string(h.part.index) + "/" + std::to_string(h.part.count) + "\nlevels " +
           levels + "\npolicies " + policies + "\nruns " + std::to_string(h.runs) + "\nseed " + std::to_string(h.seed) +
           "\n";
}

std::optional<ShardHeader> parseShard(const std::string& text, std::string& why) {
    const std::vector<std::string> lines = split(text, '\n');
    auto value = [&](std::size_t i, const std::string& key) -> std::optional<std::string> {
        // A line shorter than the key and its space compares unequal, so substr below never starts
        // past the end.
        if (i >= lines.size() || lines[i].compare(0, key.size() + 1, key + " ") != 0) return std::nullopt;
        return lines[i].substr(key.size() + 1);
    };
    ShardHeader h;
    // Set before any check so that every early return carries it; it stays set on success too.
    why = "not a shard header";
    const auto part = value(0, "kelvo sim shard");
    const auto levels = value(1, "levels");
    const auto policies = value(2, "policies");
    const auto runs = value(3, "runs");
    const auto seed = value(4, "seed");
    if (!part || !levels || !policies || !runs || !seed) return std::nullopt;
    const auto slash = part->find('/');
    const auto k = small(part->substr(0, slash));
    const auto n = slash == std::string::npos ? std::nullopt : small(part->substr(slash + 1));
    const auto r = small(*runs);
    const auto s = whole(*seed, 999'999'999'999'999'999);
    // 1 <= k <= n also keeps n above zero, which shardRuns divides by.
    if (!k || !n || *k < 1 || *k > *n || !r || *r < 1 || !s) return std::nullopt;
    h.part = {*k, *n};
    h.runs = *r;
    h.seed = static_cast<std::uint64_t>(*s);
    for (const std::string& l : split(*levels, ',')) {
        const auto level = small(l);
        if (!level) return std::nullopt;
        h.levels.push_back(*level);
    }
    for (const std::string& p : split(*policies, ',')) {
        const auto policy = parsePolicy(p);
        if (!policy) return std::nullopt;
        h.policies.push_back(*policy);
    }
    // A bare "levels " line splits into no parts and passes the loop above, so emptiness is tested
    // here.
    if (h.levels.empty() || h.policies.empty()) return std::nullopt;
    return h;
}

std::optional<RunRecord> parseRunLine(const std::string& line) {
    const std::vector<std::string> f = split(line, ',');
    if (f.size() != 14) return std::nullopt;
    RunRecord r;
    const auto level = small(f[0]);
    const auto policy = parsePolicy(f[1]);
    const auto run = small(f[2]);
    if (!level || !policy || !run) return std::nullopt;
    r.level = *level;
    r.policy = *policy;
    r.run = *run;
    // Leaves before the figures are parsed, so those columns may hold anything.
    if (f[11] == "unbuilt") return r;
    // In column order, f[4] to f[10]; a changed order would put figures in the wrong members
    // without an error.
    int* const numbers[] = {&r.score, &r.stars, &r.movesUsed, &r.cells, &r.preSwapPoints, &r.reshuffles, &r.hints};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        const auto v = small(f[4 + i]);
        if (!v) return std::nullopt;
        *numbers[i] = *v;
    }
    const auto stuck = stuckOf(f[11]);
    if (!stuck) return std::nullopt;
    r.stuck = *stuck;
    r.built = true;
    return r;
}

}  // namespace kelvo::sim
