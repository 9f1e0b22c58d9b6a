// The game run headless inside a benchmark: the engine started over the benchmark's maps, levels opened and
// played by touches, and frames timed one by one.
#pragma once

#include "HeadlessGame.h"
#include "sprig/Types.h"

namespace frame_bench {

// The engine over the benchmark's own level maps.
class HeadlessGame : public frame_test::HeadlessGame {
public:
    HeadlessGame() : frame_test::HeadlessGame(FRAME_BENCH_FIXTURES) {}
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
