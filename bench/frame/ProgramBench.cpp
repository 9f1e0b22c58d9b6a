// The kelvo program itself: a headless cold start to the first frame and out again (`kelvo script` with an empty
// script) with its peak memory, a player's start (`kelvo play` on SDL's dummy video and audio drivers, to its first
// frame drawn), and a recorded bot play of level 10 replayed, in frames per wall second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GoalReporter.h"

extern char** environ;

namespace frame_bench {

namespace {

struct ProgramRun {
    bool ok = false;
    double seconds = 0;
    std::string output;  // standard output
    std::string errors;  // standard error
};

std::string readWhole(const std::string& file) {
    std::string text;
    if (FILE* f = std::fopen(file.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// The program's data folder: emptied before a first launch, kept between the runs of a benchmark otherwise.
std::filesystem::path dataFolder(bool fresh) {
    const auto dir = std::filesystem::temp_directory_path() / ("kelvo-bench-run-" + std::to_string(::getpid()));
    if (fresh) std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the program with these arguments, both outputs going to files in `dir` and read back whole; `extraEnv`
// (NAME=VALUE) goes before this process's environment.
ProgramRun runProgram(std::vector<std::string> args, const std::filesystem::path& dir,
                      std::vector<std::string> extraEnv = {}) {
    ProgramRun run;
    const std::string outFile = (dir / "out").string(), errFile = (dir / "err").string();
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : extraEnv) envp.push_back(e.data());
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    run.output = readWhole(outFile);
    run.errors = readWhole(errFile);
    return run;
}

// Runs `kelvo script --data-dir DIR --clock ... SCRIPT` (behind `launcher` when given).
ProgramRun runScript(const std::string& script, bool freshStore, const std::vector<std::string>& launcher = {}) {
    const auto dir = dataFolder(freshStore);
    std::vector<std::string> args = launcher;
    for (const std::string& a : {std::string(KELVO_BINARY), std::string("script"), std::string("--data-dir"),
                                 dir.string(), std::string("--clock"), std::string("2026-03-05T10:00:00"), script})
        args.push_back(a);
    return runProgram(args, dir);
}

// The program's peak resident memory in MB, as GNU time reports it (-1 without it); with `bare`, that of the
// command given (GNU time in front). A child spawned by this
// process would inherit this process's high-water mark until its exec; GNU time's own child starts small.
double peakMegabytes(const std::vector<std::string>& bare = {}) {
    const ProgramRun run = bare.empty() ? runScript("/dev/null", false, {"/usr/bin/time", "-f", "peak_kb=%M"})
                                        : runProgram(bare, dataFolder(false));
    const auto at = run.errors.rfind("peak_kb=");
    return run.ok && at != std::string::npos ? std::strtod(run.errors.c_str() + at + 8, nullptr) / 1024.0 : -1;
}

// The value at fraction q (0..1) of the sorted figures.
double quantile(std::vector<double> xs, double q) {
    if (xs.empty()) return 0;
    std::sort(xs.begin(), xs.end());
    const double at = q * static_cast<double>(xs.size() - 1);
    const auto lo = static_cast<std::size_t>(at);
    const std::size_t hi = std::min(lo + 1, xs.size() - 1);
    return xs[lo] + (xs[hi] - xs[lo]) * (at - static_cast<double>(lo));
}

// Each start paired with one of the bare SDL2 program just before it, so both see the same load: `vs_bare_x` is
// the median of the pairs' ratios, `vs_bare_p10` and `vs_bare_p90` their spread; times are medians too.
void runPairs(benchmark::State& state, const std::function<ProgramRun()>& start) {
    const auto bareDir = dataFolder(false);
    runProgram({BARE_SDL_BINARY}, bareDir);
    std::vector<double> ratios, times, bareTimes;
    for (auto _ : state) {
        const ProgramRun bare = runProgram({BARE_SDL_BINARY}, bareDir);
        const ProgramRun run = start();
        if (!run.ok || !bare.ok) {
            state.SkipWithError(run.ok ? "the bare SDL2 program did not run" : "kelvo did not run");
            return;
        }
        state.SetIterationTime(run.seconds);
        times.push_back(run.seconds * 1e3);
        bareTimes.push_back(bare.seconds * 1e3);
        ratios.push_back(run.seconds / bare.seconds);
    }
    state.counters["wall_ms"] = quantile(times, 0.5);
    state.counters["bare_ms"] = quantile(bareTimes, 0.5);
    state.counters["vs_bare_x"] = quantile(ratios, 0.5);
    state.counters["vs_bare_p10"] = quantile(ratios, 0.1);
    state.counters["vs_bare_p90"] = quantile(ratios, 0.9);
}

// Arg 0: a start with the settings store in place (every start but the first); arg 1: the very first launch,
// which also creates the store and commits the first day's settings to disk.
void BM_ColdStart(benchmark::State& state) {
    const bool firstLaunch = state.range(0) == 1;
    state.SetLabel(firstLaunch ? "first_launch" : "store_in_place");
    runScript("/dev/null", true);  // the store exists, the program's files are in the page cache
    runPairs(state, [&] { return runScript("/dev/null", firstLaunch); });
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["bare_peak_MB"] = peakMegabytes({"/usr/bin/time", "-f", "peak_kb=%M", BARE_SDL_BINARY});
}

BENCHMARK(BM_ColdStart)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// A player's start: `kelvo play --frames 1` opens the window (SDL's dummy video driver, drawn by its software
// renderer), starts the title music (dummy audio), draws the title once and closes: every picture of the title
// decoded and drawn, which the headless start above leaves undrawn. No goal of its own: it shows what a player
// gains from each step.
void BM_PlayerStart(benchmark::State& state) {
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    auto play = [&](const std::vector<std::string>& launcher) {
        const auto dir = dataFolder(false);
        std::vector<std::string> args = launcher;
        for (const char* a : {KELVO_BINARY, "play", "--data-dir"}) args.emplace_back(a);
        args.push_back(dir.string());
        args.emplace_back("--frames");
        args.emplace_back("1");
        return runProgram(args, dir, env);
    };
    play({});
    runPairs(state, [&] { return play({}); });
    const ProgramRun peak = play({"/usr/bin/time", "-f", "peak_kb=%M"});
    const auto at = peak.errors.rfind("peak_kb=");
    state.counters["peak_MB"] =
        peak.ok && at != std::string::npos ? std::strtod(peak.errors.c_str() + at + 8, nullptr) / 1024.0 : -1;
}

BENCHMARK(BM_PlayerStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The frame count of the last dump in the output.
long lastFrame(const std::string& output) {
    const auto at = output.rfind("\"frame\": ");
    return at == std::string::npos ? -1 : std::strtol(output.c_str() + at + 9, nullptr, 10);
}

void BM_ReplayLevel10(benchmark::State& state) {
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const ProgramRun run = runScript(FRAME_BENCH_REPLAY, true);
        frames = lastFrame(run.output);
        if (!run.ok || frames <= 0) {
            state.SkipWithError("the replay did not run to its last dump");
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds += run.seconds;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames/s"] = static_cast<double>(frames) * static_cast<double>(state.iterations()) / seconds;
}

BENCHMARK(BM_ReplayLevel10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

const bool kColdGoals[] = {
    kelvo::bench::addGoal({"BM_ColdStart/0/iterations:30/manual_time", "wall_ms", 40, false}),
    kelvo::bench::addGoal({"BM_ColdStart/0/iterations:30/manual_time", "vs_bare_x", 2, false}),
    kelvo::bench::addGoal({"BM_ColdStart/0/iterations:30/manual_time", "peak_MB", 14, false}),
};

}  // namespace

}  // namespace frame_bench
