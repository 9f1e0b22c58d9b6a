// The options of `kelvo sim`, read from its command line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Policy.h"
#include "Shard.h"

namespace kelvo {

struct SimOptions {
    std::vector<int> levels;  // in the order asked, each once
    int runs = 100;
    std::vector<sim::Policy> policies;  // each once
    std::uint64_t seed = 1;
    int jobs = 1;            // default: the cores the process may use
    bool jobsAsked = false;  // --jobs was given
    bool sharded = false;    // --shard K/N: only that shard's runs, written for `kelvo sim merge`
    sim::ShardPart shard;
    std::string outDir;                 // empty: no files
    std::string chart;                  // empty: no chart
    std::string assetsDir;              // searched first for the level maps
    std::string wanted;                 // --wanted FILE: the wanted pass rate per level, shown beside the reached ones
    std::map<int, double> wantedRates;  // read from it before the runs
    bool help = false;
    bool merge = false;                  // `kelvo sim merge DIR...`: the shards' runs into one report
    std::vector<std::string> shardDirs;  // the shards' --out folders, for merge
};

constexpr int kSimMostRuns = 100000;
constexpr int kSimMostJobs = 1024;

// nullopt with `error` set on a bad command line.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kSimUsage;

}  // namespace kelvo
