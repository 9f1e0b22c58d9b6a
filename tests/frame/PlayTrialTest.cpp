// A bot's trial of a swap allocates nothing: the level's play is copied, the swap played and its cascade run to
// rest with the events off, every legal swap of a board in turn; and so does the level's own trial.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "level/LevelMapInput.h"
#include "play/LevelPlay.h"

#include <string>

TEST(PlayTrial, CopyingThePlayAndPlayingASwapToRestAllocatesNothing) {
    kelvo::LevelSetup setup = kelvo::tableSetup(11, 99);
    const std::string map = std::string(KELVO_ASSETS_DIR) + "/map/11.tmx";
    kelvo::readLevelMapFile(map, setup, [&](const std::string& problem) { ADD_FAILURE() << map << ": " << problem; });
    kelvo::LevelPlay play(setup);
    play.setRecordEvents(false);
    for (int turn = 0; turn < 5; ++turn) {
        play.settle();
        const std::vector<kelvo::Swap> swaps = play.legalSwaps();
        ASSERT_FALSE(swaps.empty());
        for (const kelvo::Swap& s : swaps) {
            frame_test::AllocationCounter counter;
            kelvo::LevelPlay trial = play;
            trial.swap(trial.now(), s.first, s.second);
            trial.settle(30);
            const int score = play.trialScore(s.first, s.second, std::nullopt, 30);
            EXPECT_EQ(counter.count(), 0u) << "turn " << turn << ", swap " << s.first.x << "," << s.first.y;
            EXPECT_EQ(score, trial.score());
        }
        play.swap(play.now(), swaps[0].first, swaps[0].second);
    }
}
