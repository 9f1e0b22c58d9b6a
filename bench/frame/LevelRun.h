// The game run headless inside a benchmark: the engine started over the benchmark's maps, levels opened and
// played by touches, and frames timed one by one.
#pragma once

#include <string>
#include <vector>

#include "sprig/Types.h"

namespace frame_bench {

// Starts the headless engine as `kelvo script` does (fresh data folder, clock pinned to 2026-03-05 10:00:00,
// English) with the benchmark's own level maps searched first; stops it when it goes.
class HeadlessGame {
public:
    HeadlessGame();
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

private:
    std::string dataDir_;
};

// The busy moments of play, each one swap on a map of its own (bench/frame/fixtures/map).
enum class Moment { ColourBombSweep, BombChain };
const char* momentName(Moment moment);

// Opens the moment's level and lets its opening run out (untimed).
void setUpMoment(Moment moment);
// Plays the moment's swap and runs the frames until the board is still again, calling `frame` around each one:
// frame(true) just before it, frame(false) just after.
template <class Around>
void playMoment(Moment moment, Around&& around);

// The centre of board cell (x, y) on a full 9 x 9 board at 480 x 800 points.
sprig::Vec2 cellCentre(int x, int y);

// Frames of the swap and what follows it: the swipe's three frames, then four seconds.
struct SwapFrames {
    sprig::Vec2 from, to;
};
SwapFrames swapOf(Moment moment);
void queueSwipeStep(const SwapFrames& swap, int step);  // step 0 down, 1 move, 2 up
constexpr int kFramesAfterSwipe = 240;
void runOneFrame();

template <class Around>
void playMoment(Moment moment, Around&& around) {
    const SwapFrames swap = swapOf(moment);
    for (int step = 0; step < 3 + kFramesAfterSwipe; ++step) {
        if (step < 3) queueSwipeStep(swap, step);
        around(true);
        runOneFrame();
        around(false);
    }
}

}  // namespace frame_bench
