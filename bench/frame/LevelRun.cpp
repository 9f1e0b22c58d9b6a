// The busy moments' levels and swaps, and one frame, for the benchmarks that play in process.
#include "LevelRun.h"

#include "level/GameLayer.h"
#include "sprig/Director.h"
#include "sprig/Headless.h"
#include "sprig/Log.h"
#include "sprig/Platform.h"

namespace frame_bench {

const char* momentName(Moment moment) { return moment == Moment::ColourBombSweep ? "colour_bomb_sweep" : "bomb_chain"; }

sprig::Vec2 cellCentre(int x, int y) {
    return {40.0f + 50.0f * static_cast<float>(x), 600.0f - 50.0f * static_cast<float>(y)};
}

SwapFrames swapOf(Moment moment) {
    // Map 1: the colour bomb at (4,4) goes right. Map 2: (4,5) comes up, lining up three bombs on row 4.
    if (moment == Moment::ColourBombSweep) return {cellCentre(4, 4), cellCentre(5, 4)};
    return {cellCentre(4, 4), cellCentre(4, 5)};
}

void setUpMoment(Moment moment) {
    const int level = moment == Moment::ColourBombSweep ? 1 : 2;
    sprig::Director& director = sprig::Director::getInstance();
    // The level's random draws follow from the clock: the same moment plays the same way every time.
    sprig::clock().setWallClock(sprig::LocalDate{2026, 3, 5, 10, 0, 0});
    director.replaceScene(kelvo::GameLayer::scene(level));
    sprig::headless::runFrames(5 * 60);  // the opening (its own chain, the board's entrance)
    sprig::takeLogLines();
}

void queueSwipeStep(const SwapFrames& swap, int step) {
    sprig::Director& director = sprig::Director::getInstance();
    if (step == 0) director.queueTouch(sprig::TouchPhase::Began, 1, swap.from);
    if (step == 1) director.queueTouch(sprig::TouchPhase::Moved, 1, swap.to);
    if (step == 2) director.queueTouch(sprig::TouchPhase::Ended, 1, swap.to);
}

void runOneFrame() { sprig::headless::runFrames(1); }

}  // namespace frame_bench
