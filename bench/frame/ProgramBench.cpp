// The kelvo program itself, headless: a cold start to the first frame and out again (`kelvo script` with an
// empty script) with its peak memory, and a recorded bot play of level 10 replayed, in frames per wall second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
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

// Runs the program with these arguments, both outputs going to files in `dir` and read back whole.
ProgramRun runProgram(std::vector<std::string> args, const std::filesystem::path& dir) {
    ProgramRun run;
    const std::string outFile = (dir / "out").string(), errFile = (dir / "err").string();
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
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

// Arg 0: a start with the settings store in place (every start but the first); arg 1: the very first launch,
// which also creates the store and commits the first day's settings to disk. Each start is paired with one of the
// bare SDL2 program just before it, so both see the same load: `vs_bare_x` is the game's time over the bare one's.
void BM_ColdStart(benchmark::State& state) {
    const bool firstLaunch = state.range(0) == 1;
    state.SetLabel(firstLaunch ? "first_launch" : "store_in_place");
    runScript("/dev/null", true);  // the store exists, the program's files are in the page cache
    const auto bareDir = dataFolder(false);
    runProgram({BARE_SDL_BINARY}, bareDir);
    double seconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        const ProgramRun bare = runProgram({BARE_SDL_BINARY}, bareDir);
        const ProgramRun run = runScript("/dev/null", firstLaunch);
        if (!run.ok || !bare.ok) {
            state.SkipWithError(run.ok ? "the bare SDL2 program did not run" : "kelvo script did not run");
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds += run.seconds;
        bareSeconds += bare.seconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["wall_ms"] = seconds / n * 1e3;
    state.counters["bare_ms"] = bareSeconds / n * 1e3;
    state.counters["vs_bare_x"] = seconds / bareSeconds;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["bare_peak_MB"] = peakMegabytes({"/usr/bin/time", "-f", "peak_kb=%M", BARE_SDL_BINARY});
}

BENCHMARK(BM_ColdStart)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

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
