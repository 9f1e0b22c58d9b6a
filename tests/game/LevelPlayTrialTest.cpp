// A bot's trial (LevelPlay::trialScore) scores what a copy of the level played to rest with settle scores, though
// it stops as soon as the board is at rest: every legal swap of boards from all 100 levels played to their end,
// reseeded or not, with the full bound and with one that cuts chains short.
#include "level/LevelMapInput.h"
#include "play/LevelPlay.h"
#include "XorshiftPick.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace kelvo;

namespace {

struct Counts {
    int trials = 0;
    int reshuffled = 0;  // trials whose full settle reshuffled the board: the trial may not stop at rest there
    int ended = 0;       // trials whose swap was the level's last move
};

// The trial the slow way: a whole copy, the swap, then settle as a bot's copy runs it.
int fullTrialScore(const LevelPlay& play, const Swap& s, std::optional<long> seed, double most, Counts& counts) {
    LevelPlay copy = play;
    copy.setRecordEvents(false);
    if (seed) {
        copy.reseedRandom(*seed);
    }
    copy.swap(copy.now(), s.first, s.second);
    if (!copy.levelOver() && (!copy.boardFree() || copy.noMoveNotice())) {
        copy.settle(most);
    }
    counts.reshuffled += copy.reshuffles() > play.reshuffles() ? 1 : 0;
    counts.ended += copy.levelOver() ? 1 : 0;
    return copy.score();
}

}  // namespace

TEST(LevelPlayTrial, ScoresWhatAFullSettleOfACopyScores) {
    Counts counts;
    XorshiftPick pick{0x9e3779b97f4a7c15ULL};
    for (int level = 1; level <= 100; ++level) {
        const std::string map = std::string(KELVO_ASSETS_DIR) + "/map/" + std::to_string(level) + ".tmx";
        LevelSetup setup = tableSetup(level, 1772704800L + level);
        readLevelMapFile(map, setup, [&](const std::string& problem) { ADD_FAILURE() << map << ": " << problem; });
        // Specials on the board from the start on some levels, so that bombs and colour bombs go off in trials.
        setup.lineBoosters = level % 4 == 1 ? 3 : 0;
        setup.colourBombBoosters = level % 4 == 1 ? 1 : 0;
        LevelPlay play(setup);
        play.setRecordEvents(false);
        for (int turn = 0; turn < 300; ++turn) {
            play.settle();
            const std::vector<Swap> legal = play.legalSwaps();
            if (play.levelOver() || legal.empty()) {
                break;
            }
            // Every swap on a few turns of each level and on its last three (the level's end in trials).
            if (turn % 8 == 0 || play.movesLeft() <= 3) {
                const int scoreBefore = play.score();
                for (const Swap& s : legal) {
                    for (const std::optional<long> seed :
                         {std::optional<long>(), std::optional<long>(level * 7 + turn)}) {
                        for (const double most : {600.0, 1.3}) {
                            const int want = fullTrialScore(play, s, seed, most, counts);
                            ASSERT_EQ(play.trialScore(s.first, s.second, seed, most), want)
                                << "level " << level << ", turn " << turn << ", swap (" << s.first.x << "," << s.first.y
                                << ")-(" << s.second.x << "," << s.second.y << "), bound " << most;
                            ++counts.trials;
                        }
                    }
                }
                ASSERT_EQ(play.score(), scoreBefore) << "a trial changed the level it was tried on";
            }
            const Swap& s = legal[pick(legal.size())];
            play.swap(play.now(), s.first, s.second);
        }
    }
    // The sample reaches the cases where stopping at rest would be wrong or is decided by the level's end.
    EXPECT_GT(counts.reshuffled, 0) << counts.trials << " trials";
    EXPECT_GT(counts.ended, 0) << counts.trials << " trials";
}
