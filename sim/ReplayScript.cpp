// Writes the replay script of a run. `level N` builds the level (frame 0) and runs frame 1; `down`, `move` and
// `up` each run one frame, and `wait` runs whole frames, so every swap lands on the frame the bot made it in.
#include "ReplayScript.h"

#include <cstdio>

#include "RunSeed.h"

namespace kelvo::sim {

namespace {

std::string waitFrames(long long frames) {
    if (frames <= 0) return {};
    char line[64];
    std::snprintf(line, sizeof line, "wait %.6f\n", static_cast<double>(frames) / kFramesPerSecond);
    return line;
}

std::string touch(const char* what, const std::array<float, 2>& p) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %.1f %.1f\n", what, static_cast<double>(p[0]), static_cast<double>(p[1]));
    return line;
}

}  // namespace

std::string replayScript(const RunRecord& run, const SimGame& game) {
    std::string text = "# level " + std::to_string(run.level) + ", " + policyName(run.policy) + " run " +
                       std::to_string(run.run) + ": kelvo script --data-dir EMPTY_DIR --clock " +
                       clockFor(run.gameSeed) + " THIS_FILE\n";
    text += "level " + std::to_string(run.level) + "\n";
    long long frame = 1;
    for (std::size_t i = 0; i < run.swaps.size() && i < run.swapFrames.size(); ++i) {
        const long long at = run.swapFrames[i];
        text += waitFrames(at - 2 - frame);
        text += touch("down", game.cellCentre(run.swaps[i].a));
        text += touch("move", game.cellCentre(run.swaps[i].b));
        text += touch("up", game.cellCentre(run.swaps[i].b));
        frame = at + 1;
    }
    text += waitFrames(frameAtOrAfter(run.endTime) - frame);
    text += "dump\nquit\n";
    return text;
}

}  // namespace kelvo::sim
