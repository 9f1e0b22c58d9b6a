// `kelvo sim`: bots play the levels on the game's own turn step and report how hard each level is.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ChartData.h"
#include "LevelPlayGame.h"
#include "LevelStats.h"
#include "ReplayScript.h"
#include "Report.h"
#include "RunPool.h"
#include "SimOptions.h"
#include "Subcommand.h"
#include "sprig/FileUtils.h"

extern char** environ;  // handed to the chart tool

namespace {

constexpr const char* kSimHelp =
    "Bots play the levels on the game's own turn step, many runs each, and print a table of how hard each level\n"
    "is: pass rate, star spread, scores against the targets.\n"
    "\n"
    "options:\n"
    "  --levels LIST      the levels: N, A-B or a comma list of them (default 1-100)\n"
    "  --runs N           runs a level and policy (default 100)\n"
    "  --policy LIST      the bots, a comma list of random, greedy (the best swap now; the default), hint (the\n"
    "                     game's hint) and lookahead (greedy looking one turn further)\n"
    "  --seed S           the first run's seed, 0 or more (default 1): the same seed plays the same games\n"
    "  --jobs J           how many runs at once (default: the cores this process may use)\n"
    "  --out DIR          also writes table.txt, levels.csv, runs.csv and a script of each stuck board to DIR\n"
    "  --chart FILE.png   also draws the pass rates and the points a move (through kelvo-chart, beside kelvo)\n"
    "  --assets DIR       a folder searched first for the level maps\n"
    "  -h, --help         prints this help\n"
    "  --                 ends the options";

}  // namespace

namespace fs = std::filesystem;

namespace kelvo {
namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

int bad(const std::string& message) {
    std::fprintf(stderr, "kelvo sim: %s\n%s\n", message.c_str(), kSimUsage);
    return 2;
}

// A bar on standard error, redrawn in place; only when it is a terminal, so logs and pipes stay clean.
void drawProgress(std::size_t done, std::size_t total) {
    constexpr int kWidth = 40;
    const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%% %zu/%zu runs", filled, "########################################",
                 kWidth - filled, "", total ? static_cast<int>(100 * done / total) : 100, done, total);
    std::fflush(stderr);
}

bool writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

bool writeReportFiles(const SimOptions& o, const std::string& table, const std::vector<sim::LevelStats>& stats,
                      const std::vector<sim::RunRecord>& records, const sim::GameFactory& factory) {
    std::error_code ec;
    fs::create_directories(o.outDir, ec);
    const fs::path dir(o.outDir);
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "kelvo sim: cannot make the folder '%s'\n", o.outDir.c_str());
        return false;
    }
    bool ok = writeFile(dir / "table.txt", table) && writeFile(dir / "levels.csv", sim::levelsCsv(stats)) &&
              writeFile(dir / "runs.csv", sim::runsCsv(records));
    // Each stuck board as a script that shows it in the real game.
    for (const sim::RunRecord& r : records) {
        if (r.stuck == sim::Stuck::None || !ok) continue;
        const auto game = factory(r.level, r.gameSeed);
        if (!game) continue;
        fs::create_directories(dir / "stuck", ec);
        const std::string name = "level" + std::to_string(r.level) + "-" + sim::policyName(r.policy) + "-run" +
                                 std::to_string(r.run) + ".script";
        ok = writeFile(dir / "stuck" / name, sim::replayScript(r, *game));
    }
    if (!ok) std::fprintf(stderr, "kelvo sim: cannot write the report into '%s'\n", o.outDir.c_str());
    return ok;
}

// The chart tool: kelvo-chart beside this program (a program of its own, so that the game does not link the
// plotting library). It reads the figures from a file next to the chart and is waited for.
bool drawChart(const std::string& png, const std::vector<sim::LevelStats>& stats, std::string& why) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path tool = self.parent_path() / "kelvo-chart";
    if (ec || !fs::exists(tool, ec)) {
        why = "the chart tool kelvo-chart is not beside " + self.string() + " (it is built with the tests' tools)";
        return false;
    }
    const std::string data = png + ".data";
    {
        std::ofstream out(data);
        out << sim::chartDataText(stats);
        if (!out.flush()) {
            why = data + ": cannot be written";
            return false;
        }
    }
    std::string toolPath = tool.string(), dataArg = data, pngArg = png;
    char* argv[] = {toolPath.data(), dataArg.data(), pngArg.data(), nullptr};
    pid_t pid = 0;
    int status = -1;
    const bool ran =
        posix_spawn(&pid, toolPath.c_str(), nullptr, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid;
    fs::remove(data, ec);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "kelvo-chart did not draw " + png;
        return false;
    }
    return true;
}

int runSim(const std::vector<std::string>& args) {
    std::string error;
    const auto parsed = parseSimOptions(args, error);
    if (!parsed) return bad(error);
    const SimOptions& o = *parsed;
    if (o.help) {
        std::printf("%s\n\n%s\n", kSimUsage, kSimHelp);
        return 0;
    }
    if (!o.assetsDir.empty()) {
        std::error_code ec;
        if (!fs::is_directory(o.assetsDir, ec)) return bad("--assets: no folder '" + o.assetsDir + "'");
        sprig::FileUtils::instance().addSearchPathFront(o.assetsDir);
    }
    // Where the report goes is made (or found wanting) before the runs, not after minutes of them.
    if (!o.outDir.empty()) {
        std::error_code ec;
        fs::create_directories(o.outDir, ec);
        if (!fs::is_directory(o.outDir, ec)) {
            std::fprintf(stderr, "kelvo sim: cannot make the folder '%s'\n", o.outDir.c_str());
            return 1;
        }
    }
    const sim::GameFactory factory = sim::levelPlayFactory(o.levels);

    const auto tasks = sim::tasksFor(o.levels, o.policies, o.runs);
    const bool terminal = isatty(STDERR_FILENO) != 0;
    const auto started = std::chrono::steady_clock::now();
    std::vector<sim::RunRecord> records =
        sim::runAll(tasks, factory, o.seed, o.jobs, terminal ? sim::ProgressFunc(drawProgress) : sim::ProgressFunc());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (terminal) std::fprintf(stderr, "\n");

    std::vector<sim::LevelStats> stats;
    std::size_t at = 0;
    for (const sim::Policy p : o.policies) {
        for (const int level : o.levels) {
            std::vector<const sim::RunRecord*> runs;
            for (int r = 0; r < o.runs; ++r) runs.push_back(&records[at++]);
            stats.push_back(sim::levelStats(level, p, runs));
        }
    }
    const std::string table = sim::tableText({o.seed, o.runs}, stats);
    std::fputs(table.c_str(), stdout);
    std::fflush(stdout);

    int status = 0;
    if (!o.outDir.empty() && !writeReportFiles(o, table, stats, records, factory)) status = 1;
    if (!o.chart.empty()) {
        std::string why;
        if (!drawChart(o.chart, stats, why)) {
            std::fprintf(stderr, "kelvo sim: no chart: %s\n", why.c_str());
            status = 1;
        }
    }

    long long turns = 0, swaps = 0;
    for (const sim::RunRecord& r : records) {
        turns += r.turns;
        swaps += r.movesUsed;
    }
    // Per core by the processor time the threads were given, so a machine shared with other work does not
    // make the step look slower than it is.
    const int threads = std::max(1, std::min<int>(o.jobs, static_cast<int>(tasks.size())));
    const double cpu = processorSeconds();
    std::fprintf(stderr,
                 "kelvo sim: %zu runs, %lld swaps played, %lld moves simulated with the bots' trials, in %.1f s on %d "
                 "threads (%.1f s of processor time): %.0f moves/s per core\n",
                 records.size(), swaps, turns, seconds, threads, cpu, cpu > 0 ? static_cast<double>(turns) / cpu : 0.0);
    return status;
}

const RegisterSubcommand registerSim("sim", "bots play the levels and report how hard each is (see README)", runSim);

}  // namespace
}  // namespace kelvo
