// The kelvo program itself, headless: a cold start to the first frame and out again (`kelvo script` with an
// empty script) with its peak memory, and a recorded bot play of level 10 replayed, in frames per wall second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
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
    long peakKb = 0;
    std::string output;  // standard output
};

// Runs `kelvo script --data-dir DIR --clock ... SCRIPT` in a fresh data folder; the output is read back whole.
ProgramRun runScript(const std::string& script) {
    ProgramRun run;
    const auto dir = std::filesystem::temp_directory_path() / ("kelvo-bench-run-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string outFile = (dir / "out").string();
    std::vector<std::string> args = {KELVO_BINARY,      "script", "--data-dir", dir.string(), "--clock",
                                     "2026-03-05T10:00:00", script};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.peakKb = usage.ru_maxrss;
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    if (FILE* f = std::fopen(outFile.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) run.output.append(buffer, n);
        std::fclose(f);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

void BM_ColdStart(benchmark::State& state) {
    long peakKb = 0;
    double seconds = 0;
    for (auto _ : state) {
        const ProgramRun run = runScript("/dev/null");
        if (!run.ok) {
            state.SkipWithError("kelvo script did not run");
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds += run.seconds;
        peakKb = std::max(peakKb, run.peakKb);
    }
    state.counters["wall_ms"] = seconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

BENCHMARK(BM_ColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The frame count of the last dump in the output.
long lastFrame(const std::string& output) {
    const auto at = output.rfind("\"frame\": ");
    return at == std::string::npos ? -1 : std::strtol(output.c_str() + at + 9, nullptr, 10);
}

void BM_ReplayLevel10(benchmark::State& state) {
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const ProgramRun run = runScript(FRAME_BENCH_REPLAY);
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

const bool kColdGoal = kelvo::bench::addGoal({"BM_ColdStart/iterations:30/manual_time", "wall_ms", 40, false});

}  // namespace

}  // namespace frame_bench
