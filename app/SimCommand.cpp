// `kelvo sim`: bots play the levels on the game's own turn step and report how hard each level is; `--shard`
// plays a part of the runs for `kelvo sim merge`, which makes the report of the whole from the parts.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ChartData.h"
#include "Cores.h"
#include "LevelPlayGame.h"
#include "LevelStats.h"
#include "ReplayScript.h"
#include "Report.h"
#include "RunPool.h"
#include "Shard.h"
#include "SimOptions.h"
#include "Subcommand.h"
#include "Wanted.h"
#include "sprig/FileUtils.h"

// Plays many bot runs per level and turns them into a report, in one go or in shards merged later.
// runSim parses and checks the options, then calls play or merge. play runs the tasks of each
// policy and level through sim::runAll, while merge reads the same records back from the shards'
// runs.csv files; both gather them into LevelTally objects, and report makes the table, files and
// chart from those. A sharded play writes its runs and a header instead of a report. The order of
// policy, level and run has to be the same in play and merge, since the lines are matched by
// position.
extern char** environ;  // handed to the chart tool

namespace {

constexpr const char* kSimHelp =
    "Bots play the levels on the game's own turn step, many runs each, and print a table of how hard each level\n"
    "is: pass rate, star spread, scores against the targets.\n"
    "\n"
    "options:\n"
    "  --levels LIST      the levels: N, A-B or a comma list of them (default 1-100)\n"
    "  --runs N           runs a level and policy (default 100)\n"
    "  --policy LIST      the bots, a comma list of random, greedy (the best swap now, judged by what the board\n"
    "                     shows; the default), hint (the game's hint), lookahead (greedy looking one turn\n"
    "                     further), weak, middle and strong (player models), oracle (greedy seeing the refills\n"
    "                     to come: an upper bound)\n"
    "  --seed S           the first run's seed, 0 or more (default 1): the same seed plays the same games\n"
    "  --jobs J           how many runs at once (default and most: the cores this process may use)\n"
    "  --shard K/N        plays only shard K of N of the runs into --out DIR, for `kelvo sim merge`\n"
    "  --out DIR          also writes table.txt, levels.csv, runs.csv and a script of each stuck board to DIR\n"
    "  --chart FILE.png   also draws the pass rates and the points a move (through kelvo-chart, beside kelvo)\n"
    "  --wanted FILE      the wanted pass rate per level (LEVEL RATE lines), shown beside the reached ones\n"
    "  --assets DIR       a folder searched first for the level maps\n"
    "  -h, --help         prints this help\n"
    "  --                 ends the options\n"
    "\n"
    "kelvo sim merge DIR... makes from the shards' folders the very report one run would make (it takes --out,\n"
    "--chart, --wanted and --assets).";

}  // namespace

namespace fs = std::filesystem;

namespace kelvo {
namespace {

// Adds user and system time of the whole process, all its threads together, since it began. Child
// processes are not in RUSAGE_SELF, so the chart tool's work does not count. 2 s and 500000
// microseconds become 2.5.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

// Status 2 is for a command line that cannot be used; failed below gives 1 for work that went
// wrong.
int bad(const std::string& message) {
    std::fprintf(stderr, "kelvo sim: %s\n%s\n", message.c_str(), kSimUsage);
    return 2;
}

// Returns the status so that a caller can report and set or return it in one statement.
int failed(const std::string& message) {
    std::fprintf(stderr, "kelvo sim: %s\n", message.c_str());
    return 1;
}

// A bar on standard error, redrawn in place; only when it is a terminal, so logs and pipes stay clean.
void drawProgress(std::size_t done, std::size_t total) {
    constexpr int kWidth = 40;
    // Multiplies before dividing, since done / total would be 0 in whole numbers until the end. 50
    // of 200 runs fill 40 * 50 / 200 = 10 places. With nothing to do the bar is shown full instead
    // of dividing by zero.
    const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    // The carriage return goes back to the start of the line. The first precision prints that many
    // of the 40 hash signs, and the empty string padded to the remaining width keeps the closing
    // bracket in place.
    std::fprintf(stderr, "\r[%.*s%*s] %3d%% %zu/%zu runs", filled, "########################################",
                 kWidth - filled, "", total ? static_cast<int>(100 * done / total) : 100, done, total);
    std::fflush(stderr);
}

// The stream is closed before its state is read, because buffered text may reach the disk, and
// fail, only then.
bool writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty string and no error of its own; merge passes the
// text to parseShard, which has to judge it.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

sim::LevelTally tallyFor(int level, sim::Policy policy) {
    sim::LevelTally t;
    t.level = level;
    t.policy = policy;
    return t;
}

// The chart tool: kelvo-chart beside this program (a program of its own, so that the game does not link the
// plotting library). It reads the figures from a file next to the chart and is waited for.
bool drawChart(const std::string& png, const std::vector<sim::LevelStats>& stats, std::string& why) {
    std::error_code ec;
    // On Linux this link names the running program's own file, so the tool is found whatever the
    // current folder or the PATH is.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path tool = self.parent_path() / "kelvo-chart";
    if (ec || !fs::exists(tool, ec)) {
        why = "the chart tool kelvo-chart is not beside " + self.string() + " (it is built with the tests' tools)";
        return false;
    }
    // For `out/rates.png` the figures go to `out/rates.png.data`.
    const std::string data = png + ".data";
    {
        // The stream lives in its own block so that the file is closed before the tool opens it.
        std::ofstream out(data);
        out << sim::chartDataText(stats);
        if (!out.flush()) {
            why = data + ": cannot be written";
            return false;
        }
    }
    // argv needs pointers to writable characters, so the arguments are held in local strings that
    // outlive the spawn.
    std::string toolPath = tool.string(), dataArg = data, pngArg = png;
    char* argv[] = {toolPath.data(), dataArg.data(), pngArg.data(), nullptr};
    pid_t pid = 0;
    int status = -1;
    // waitpid runs only if the spawn succeeded, since pid means nothing otherwise.
    const bool ran =
        posix_spawn(&pid, toolPath.c_str(), nullptr, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid;
    // The figures are removed whether or not the tool managed to draw; a failure to remove them is
    // ignored.
    fs::remove(data, ec);
    // The status can be read as an exit code only after a normal exit, so a tool killed by a
    // signal is caught by the middle test.
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "kelvo-chart did not draw " + png;
        return false;
    }
    return true;
}

// The report from the tallies, in the order they were made: the table on standard output and, as asked, its
// files, the stuck boards' scripts and the chart. runs.csv is written while the runs come in, not here.
int report(const SimOptions& o, const std::vector<sim::LevelTally>& tallies, const sim::GameFactory& factory) {
    std::vector<sim::LevelStats> stats;
    stats.reserve(tallies.size());
    for (const sim::LevelTally& t : tallies) {
        sim::LevelStats& s = stats.emplace_back(sim::levelStats(t));
        // A level missing from the wanted list keeps the value levelStats gave it.
        if (const auto it = o.wantedRates.find(s.level); it != o.wantedRates.end()) s.wanted = it->second;
    }
    // Made once and used twice, so table.txt holds the same text as standard output.
    const std::string table = sim::tableText({o.seed, o.runs}, stats);
    std::fputs(table.c_str(), stdout);
    std::fflush(stdout);

    int status = 0;
    if (!o.outDir.empty()) {
        const fs::path dir(o.outDir);
        // Stops at the first failure: if table.txt cannot be written, levels.csv is not tried.
        bool ok = writeFile(dir / "table.txt", table) && writeFile(dir / "levels.csv", sim::levelsCsv(stats));
        // Each stuck board as a script that shows it in the real game.
        for (const sim::LevelStats& s : stats) {
            for (const sim::RunRecord& r : s.stuck) {
                // Builds the level anew from the run's seed, because the script needs the game as
                // well as the recorded run.
                const auto game = factory(r.level, r.gameSeed);
                // After one failed write the remaining scripts are skipped, and a run whose game
                // cannot be made is passed over without counting as a failure.
                if (!ok || !game) continue;
                std::error_code ec;
                // Made here, so the folder appears only when there is a stuck board. An error
                // needs no check of its own, as the write below then fails.
                fs::create_directories(dir / "stuck", ec);
                // Level, policy and run together keep the names apart: run 7 of level 12 gives
                // `level12-`, the policy's name and `-run7.script`.
                const std::string name = "level" + std::to_string(r.level) + "-" + sim::policyName(r.policy) + "-run" +
                                         std::to_string(r.run) + ".script";
                ok = writeFile(dir / "stuck" / name, sim::replayScript(r, *game));
            }
        }
        // The chart is still tried after this, and a good chart does not put the status back to 0.
        if (!ok) status = failed("cannot write the report into '" + o.outDir + "'");
    }
    if (!o.chart.empty()) {
        std::string why;
        if (!drawChart(o.chart, stats, why)) status = failed("no chart: " + why);
    }
    return status;
}

// Plays this command's runs (all of them, or its shard's) level by level, so only one level's runs are held
// at a time; each run's line goes to runs.csv as it comes.
int play(const SimOptions& o) {
    const sim::GameFactory factory = sim::levelPlayFactory(o.levels);
    const int cores = sim::usableCores();
    const int jobs = std::min(o.jobs, cores);
    // The note appears only if the user gave --jobs; a default above the limit is lowered without
    // a word.
    if (o.jobsAsked && o.jobs > cores)
        std::fprintf(stderr, "kelvo sim: --jobs %d: the process may use %d cores, so %d threads play\n", o.jobs, cores,
                     cores);
    std::ofstream runsOut;
    if (!o.outDir.empty()) {
        runsOut.open(fs::path(o.outDir) / "runs.csv", std::ios::binary);
        runsOut << sim::kRunsCsvHeading;
    }
    // The range runs from first up to but not including last; without shards it is 0 to o.runs.
    const auto [first, last] = o.sharded ? sim::shardRuns(o.runs, o.shard) : std::pair<int, int>{0, o.runs};
    const std::size_t total = o.levels.size() * o.policies.size() * static_cast<std::size_t>(last - first);
    const bool terminal = isatty(STDERR_FILENO) != 0;
    std::size_t before = 0;
    // runAll counts within one batch, so the runs of the finished batches are added. With two
    // levels of 100 runs, 30 done in the second batch shows as 130 of 200.
    const sim::ProgressFunc progress = [&](std::size_t done, std::size_t) { drawProgress(before + done, total); };

    std::vector<sim::LevelTally> tallies;
    long long turns = 0, swaps = 0;
    int threads = 1;
    const auto started = std::chrono::steady_clock::now();
    for (const sim::Policy p : o.policies) {
        for (const int level : o.levels) {
            std::vector<sim::Task> tasks;
            tasks.reserve(static_cast<std::size_t>(last - first));
            for (int run = first; run < last; ++run) tasks.push_back({level, p, run});
            const std::vector<sim::RunRecord> records =
                sim::runAll(tasks, factory, o.seed, jobs, terminal ? progress : sim::ProgressFunc(), &threads);
            // Moved on only after the batch has returned, since the progress function reads it by
            // reference while the batch plays.
            before += tasks.size();
            sim::LevelTally& t = tallies.emplace_back(tallyFor(level, p));
            for (const sim::RunRecord& r : records) {
                t.add(r);
                // merge expects these lines by policy, then level, then run, and refuses one out
                // of place; a change to the loops here needs the same change there.
                if (runsOut.is_open()) runsOut << sim::runCsvLine(r);
                turns += r.turns;
                swaps += r.movesUsed;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Leaves the line of the progress bar, so that the messages below start on their own.
    if (terminal) std::fprintf(stderr, "\n");

    int status = 0;
    if (runsOut.is_open()) {
        // Closing flushes the last lines, so the test after it covers the whole file.
        runsOut.close();
        if (!runsOut) status = failed("cannot write the runs into '" + o.outDir + "'");
    }
    // A shard holds only part of the runs, so no table is made from it; the header records what
    // merge needs to check and order the parts.
    if (o.sharded) {
        const sim::ShardHeader header{o.shard, o.levels, o.policies, o.runs, o.seed};
        if (!writeFile(fs::path(o.outDir) / sim::kShardFile, sim::shardText(header)))
            status = failed("cannot write the shard into '" + o.outDir + "'");
    } else {
        // Keeps a 1 from the failed runs.csv even if the report itself succeeds.
        status = std::max(status, report(o, tallies, factory));
    }
    // Per core by the processor time the threads were given, so a machine shared with other work does not
    // make the step look slower than it is.
    const double cpu = processorSeconds();
    std::fprintf(stderr,
                 "kelvo sim: %zu runs, %lld swaps played, %lld moves simulated with the bots' trials, in %.1f s on %d "
                 "threads (%.1f s of processor time): %.0f moves/s per core\n",
                 total, swaps, turns, seconds, threads, cpu, cpu > 0 ? static_cast<double>(turns) / cpu : 0.0);
    return status;
}

// One shard's folder, opened for the merge.
struct ShardInput {
    std::string dir;
    sim::ShardHeader header;
    // Stays open through the whole merge and is read forward only, so its position marks the next
    // run expected from this shard.
    std::ifstream runs;
};

// Leaves out part.index, the one field that must differ between shards; merge checks it
// separately.
bool sameSimulation(const sim::ShardHeader& a, const sim::ShardHeader& b) {
    return a.part.count == b.part.count && a.levels == b.levels && a.policies == b.policies && a.runs == b.runs &&
           a.seed == b.seed;
}

// The shards' runs, read back in the order one run plays them, make its tallies and its runs.csv. A stuck run
// is played again from its seeds for its swaps, which also checks that the shard played what this program plays.
int merge(SimOptions o) {
    std::vector<ShardInput> shards;
    shards.reserve(o.shardDirs.size());
    for (const std::string& dir : o.shardDirs) {
        std::string why;
        const auto header = sim::parseShard(readText(fs::path(dir) / sim::kShardFile), why);
        if (!header)
            return failed(dir + ": " + why + " (" + sim::kShardFile + " from `kelvo sim --shard K/N --out " + dir +
                          "`)");
        // The stream is not tested here: if runs.csv is missing, the heading read below comes out
        // empty and is refused.
        shards.push_back({dir, *header, std::ifstream(fs::path(dir) / "runs.csv", std::ios::binary)});
    }
    // Lets the folders be given in any order; the checks and the read order below rely on the
    // index order.
    std::sort(shards.begin(), shards.end(),
              [](const ShardInput& a, const ShardInput& b) { return a.header.part.index < b.header.part.index; });
    // Needs at least one folder, since front is taken without a test.
    const int count = shards.front().header.part.count;
    for (std::size_t i = 0; i < shards.size(); ++i) {
        const ShardInput& s = shards[i];
        if (!sameSimulation(s.header, shards.front().header))
            return failed(s.dir + ": a shard of another simulation than " + shards.front().dir);
        // With the shards sorted, index i + 1 at place i and the right number of them prove that
        // each is there once. Shards 1, 1 and 3 of 3 fail at the second place, where 2 is
        // expected.
        if (s.header.part.index != static_cast<int>(i) + 1 || static_cast<int>(shards.size()) != count)
            return failed("the shards given are not 1 to " + std::to_string(count) + " of " + std::to_string(count) +
                          ", each once");
        std::string heading;
        std::getline(shards[i].runs, heading);
        // getline drops the line break that the heading constant carries, so it is put back for
        // the comparison. Reading it also leaves the stream at the first run.
        if (heading + "\n" != sim::kRunsCsvHeading) return failed(s.dir + "/runs.csv: not the runs of a shard");
    }
    const sim::ShardHeader& h = shards.front().header;
    // From here on the options describe the whole simulation as the shards recorded it, so report
    // works as it would after a single play.
    o.levels = h.levels;
    o.policies = h.policies;
    o.runs = h.runs;
    o.seed = h.seed;
    const sim::GameFactory factory = sim::levelPlayFactory(o.levels);
    std::ofstream runsOut;
    if (!o.outDir.empty()) {
        runsOut.open(fs::path(o.outDir) / "runs.csv", std::ios::binary);
        runsOut << sim::kRunsCsvHeading;
    }
    std::vector<sim::LevelTally> tallies;
    for (const sim::Policy p : o.policies) {
        for (const int level : o.levels) {
            sim::LevelTally& t = tallies.emplace_back(tallyFor(level, p));
            // For one policy and level the shards are read in turn. If the first held runs 0 to 49
            // and the second 50 to 99, the first gives 50 lines, then the second, and both stand
            // at the next level.
            for (ShardInput& s : shards) {
                const auto [first, last] = sim::shardRuns(o.runs, s.header.part);
                for (int run = first; run < last; ++run) {
                    std::string line;
                    std::getline(s.runs, line);
                    auto r = sim::parseRunLine(line);
                    const std::string where = s.dir + "/runs.csv: level " + std::to_string(level) + " " +
                                              sim::policyName(p) + " run " + std::to_string(run);
                    // A line has to be the very run expected here; one lost or swapped line stops
                    // the merge instead of shifting all later runs.
                    if (!r || r->level != level || r->policy != p || r->run != run)
                        return failed(where + ": missing or not a run line");
                    // Worked out again from the simulation's seed, the level and the run; report
                    // needs it to rebuild a stuck board.
                    r->gameSeed = sim::runSeeds(o.seed, level, run).game;
                    if (r->stuck != sim::Stuck::None) {
                        sim::RunRecord again = sim::playRun(factory, p, o.seed, level, run);
                        if (again.score != r->score || again.stuck != r->stuck)
                            return failed(where + ": plays otherwise here (made by another program or maps?)");
                        // The replayed record takes the place of the parsed one, as it also
                        // carries the swaps for the script.
                        r = std::move(again);
                    }
                    t.add(*r);
                    // Copies the line as it was read rather than formatting it again, so the text
                    // is the shard's own.
                    if (runsOut.is_open()) runsOut << line << '\n';
                }
            }
        }
    }
    // Each stream should now be used up; a line left over means that the file does not fit its
    // header.
    for (ShardInput& s : shards)
        if (std::string more; std::getline(s.runs, more)) return failed(s.dir + "/runs.csv: more runs than its shard");
    if (runsOut.is_open()) {
        runsOut.close();
        // Unlike play, this ends without a report.
        if (!runsOut) return failed("cannot write the runs into '" + o.outDir + "'");
    }
    return report(o, tallies, factory);
}

// Checks the inputs and folders first and plays last, so a wrong path shows up before minutes of
// runs. `o` refers into `parsed`, which therefore has to live until play or merge returns.
int runSim(const std::vector<std::string>& args) {
    std::string error;
    auto parsed = parseSimOptions(args, error);
    if (!parsed) return bad(error);
    SimOptions& o = *parsed;
    if (o.help) {
        std::printf("%s\n\n%s\n", kSimUsage, kSimHelp);
        return 0;
    }
    if (!o.assetsDir.empty()) {
        std::error_code ec;
        if (!fs::is_directory(o.assetsDir, ec)) return bad("--assets: no folder '" + o.assetsDir + "'");
        // Put in front of the search path before play or merge builds its game factory, so the
        // level maps are looked for here first.
        sprig::FileUtils::instance().addSearchPathFront(o.assetsDir);
    }
    if (!o.wanted.empty()) {
        std::string why;
        const auto rates = sim::readWanted(o.wanted, why);
        if (!rates) return bad("--wanted: " + why);
        o.wantedRates = *rates;
    }
    for (const std::string& dir : o.shardDirs) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return bad("merge: no folder '" + dir + "'");
    }
    // Where the report goes is made (or found wanting) before the runs, not after minutes of them.
    if (!o.outDir.empty()) {
        std::error_code ec;
        fs::create_directories(o.outDir, ec);
        // The result is judged by whether the folder exists, so one that was already there is
        // fine.
        if (!fs::is_directory(o.outDir, ec)) return failed("cannot make the folder '" + o.outDir + "'");
    }
    return o.merge ? merge(o) : play(o);
}

const RegisterSubcommand registerSim("sim", "bots play the levels and report how hard each is (see README)", runSim);

}  // namespace
}  // namespace kelvo
