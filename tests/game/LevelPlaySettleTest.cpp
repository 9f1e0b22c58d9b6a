// Settling a level's play is bounded: a board that is not at rest when the time given runs out hands control back.
#include "level/LevelMapInput.h"
#include "play/LevelPlay.h"

#include <gtest/gtest.h>

using namespace kelvo;

// Fixture level 1: (5,5) slid up onto (5,4) completes row 4, and the board is busy for 1.44 s.
TEST(LevelPlaySettle, StopsAtItsBoundWithTheBoardStillBusy) {
    LevelSetup setup = tableSetup(1, 1234);
    readLevelMapFile(std::string(KELVO_FIXTURES_DIR) + "/maps/map/1.tmx", setup,
                     [](const std::string& problem) { ADD_FAILURE() << problem; });
    LevelPlay play(setup);
    play.settle();
    ASSERT_TRUE(play.boardFree());
    const double swapAt = play.now();
    play.swap(swapAt, {5, 5}, {5, 4});
    ASSERT_FALSE(play.boardFree());

    // Half a second later the chain is still running: settle gives back at its bound.
    EXPECT_DOUBLE_EQ(play.settle(0.5), swapAt + 0.5);
    EXPECT_FALSE(play.boardFree());
    EXPECT_DOUBLE_EQ(play.now(), swapAt + 0.5);

    play.settle();
    EXPECT_TRUE(play.boardFree());
    EXPECT_NEAR(play.now(), swapAt + 6 * LevelPlay::kStepTime, 1e-9);
}
