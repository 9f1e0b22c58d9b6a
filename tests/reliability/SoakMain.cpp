// kelvo_soak: plays levels through `kelvo script` with the soak bot and reports every lock, crash or sanitizer
// report. Usage: kelvo_soak KELVO [--first N] [--levels COUNT] [--per-run K] [--seed S]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "SoakBot.h"

using namespace kelvo::reliability;

namespace {

// Plays the requested levels in batches, one child process per batch, and turns what goes wrong
// into a fault count and an exit code. After reading the options and making a temporary folder,
// main starts each child, lets playLevel play up to perRun levels on it, then asks it to quit and
// checks its exit status and error text. The batches share one random generator and one data
// folder. The result is 0 without faults, 1 with faults and 2 when the options or the folder fail.
bool sanitizerSpoke(const std::string& errors) {
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"}) {
        if (errors.find(mark) != std::string::npos) return true;
    }
    return false;
}

long number(const char* text, long fallback) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // The whole text must be a positive number: "12" gives 12, while "12x", "0", "-3" and an empty
    // text give the fallback.
    return end != text && *end == '\0' && v > 0 ? v : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvo_soak KELVO [--first N] [--levels COUNT] [--per-run K] [--seed S]\n");
        return 2;
    }
    const std::string program = argv[1];
    long first = 1, levels = 10, perRun = 10, seed = 1;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const long v = number(argv[i + 1], -1);
        // number() accepts only values above 0, so -1 can only mean a bad one. Names are checked
        // here because the assignment below sends whatever is not one of the first three to seed.
        if (v < 0 || (opt != "--first" && opt != "--levels" && opt != "--per-run" && opt != "--seed")) {
            std::fprintf(stderr, "kelvo_soak: bad option %s %s\n", argv[i], argv[i + 1]);
            return 2;
        }
        (opt == "--first" ? first : opt == "--levels" ? levels : opt == "--per-run" ? perRun : seed) = v;
    }
    namespace fs = std::filesystem;
    // mkdtemp writes the chosen name over the X's, so the text must be writable, and dir is taken
    // from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "kelvo-soak-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "kelvo_soak: cannot make a data folder\n");
        return 2;
    }
    const fs::path dir = pattern;
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    int played = 0, ended = 0, faults = 0, swaps = 0, items = 0, notices = 0;
    double gameSeconds = 0;
    // Only the inner loop advances done. As perRun is at least 1, each child plays at least one
    // level and the loop ends.
    for (long done = 0; done < levels;) {
        const std::string errorFile = (dir / "stderr.txt").string();
        KelvoProcess kelvo(program, {"--data-dir", (dir / "data").string(), "--clock", "2026-03-05T10:00:00"},
                           errorFile);
        bool stop = false;
        // Both counters still step after a fault, so the next child goes on with the following
        // level and does not repeat the failed one.
        for (long k = 0; k < perRun && done < levels && !stop; ++k, ++done) {
            // Levels wrap within 1 to 100: starting at 99, they run 99, 100, 1.
            const int level = static_cast<int>((first - 1 + done) % 100) + 1;
            const LevelReport r = playLevel(kelvo, level, rng);
            ++played;
            ended += r.ended;
            swaps += r.swaps;
            items += r.itemsUsed;
            notices += r.notices;
            gameSeconds += r.gameSeconds;
            if (!r.fault.empty()) {
                ++faults;
                std::printf("level %d: %s\n", level, r.fault.c_str());
                std::fflush(stdout);
                // A lock leaves the level running; start afresh for the next one.
                stop = true;
            }
        }
        kelvo.send("quit");
        // The error file is read only after the child has ended, so it includes what was written
        // during exit, such as a leak report.
        const int status = kelvo.finish(120);
        const std::string errors = readWholeFile(errorFile);
        // The text is searched as well because a sanitizer can print a runtime error and still let
        // the program exit with 0. This fault adds to one already counted for a level.
        if (status != 0 || sanitizerSpoke(errors)) {
            ++faults;
            // done has already moved past the last level played, hence the extra - 1: first 1 and
            // done 10 name level 10.
            std::printf("run ending at level %ld: exit status %d\n%s\n", (first - 1 + done - 1) % 100 + 1, status,
                        errors.substr(0, 4000).c_str());
        }
    }
    // With an error code, a failed removal neither throws nor changes the result.
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::printf("kelvo_soak: %d levels played, %d ended, %d faults; %d swaps, %d items, %d no-move notices, "
                "%.0f s of game time\n",
                played, ended, faults, swaps, items, notices, gameSeconds);
    return faults == 0 ? 0 : 1;
}
