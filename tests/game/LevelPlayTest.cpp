// The level's play as a pure step, without the engine: a swap's timeline in events, and a seeded bot playing all
// 100 levels to their end with the same result every time.
#include "level/LevelMapInput.h"
#include "play/LevelPlay.h"
#include "XorshiftPick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace kelvo;

namespace {

// A level's setup from a map file, with the level table's budget and targets; the map is parsed and let go
// before the level is built.
LevelSetup setupFor(int level, const std::string& mapFile, long seed) {
    LevelSetup setup = tableSetup(level, seed);
    readLevelMapFile(mapFile, setup, [&](const std::string& problem) { ADD_FAILURE() << mapFile << ": " << problem; });
    return setup;
}

// FNV-1a over the values that make a level's end.
struct Hash {
    unsigned long long h = 1469598103934665603ULL;
    void add(long long v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<unsigned long long>(v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ULL;
        }
    }
};

std::vector<LevelEventKind> kindsAt(const std::vector<LevelEvent>& events, double t) {
    std::vector<LevelEventKind> out;
    for (const LevelEvent& e : events) {
        if (std::abs(e.time - t) < 1e-6) {
            out.push_back(e.kind);
        }
    }
    return out;
}

int countOf(const std::vector<LevelEventKind>& kinds, LevelEventKind k) {
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), k));
}

}  // namespace

// Fixture level 1: (5,5) slid up onto (5,4) completes row 4 at columns 3-5, and nothing else matches.
TEST(LevelPlayStep, SwapTimelineInEvents) {
    LevelSetup setup = setupFor(1, std::string(KELVO_FIXTURES_DIR) + "/maps/map/1.tmx", 1234);
    LevelPlay play(setup);
    play.settle();
    ASSERT_TRUE(play.boardFree());
    const double t0 = play.now();
    const int moves = play.movesLeft();

    std::vector<LevelEvent> all = play.swap(t0, {5, 5}, {5, 4});
    const std::vector<LevelEventKind> first = kindsAt(all, t0);
    EXPECT_EQ(countOf(first, LevelEventKind::Swapped), 1);
    EXPECT_EQ(play.movesLeft(), moves - 1);
    EXPECT_TRUE(play.busy());
    for (double t = t0; t < t0 + 2; t += 1.0 / 60) {
        const auto& batch = play.advance(t);
        all.insert(all.end(), batch.begin(), batch.end());
    }
    const double T = LevelPlay::kStepTime;
    // T: the runs through (5,5), now holding (5,4)'s candy: nothing; 2T: the runs through (5,4): three candies.
    EXPECT_EQ(countOf(kindsAt(all, t0 + T), LevelEventKind::Cleared), 0);
    EXPECT_EQ(countOf(kindsAt(all, t0 + 2 * T), LevelEventKind::Cleared), 3);
    EXPECT_EQ(countOf(kindsAt(all, t0 + 2 * T), LevelEventKind::Score), 3);
    EXPECT_EQ(countOf(kindsAt(all, t0 + 4 * T), LevelEventKind::Placed), 3);
    EXPECT_EQ(countOf(kindsAt(all, t0 + 6 * T), LevelEventKind::BoardFree), 1);
    EXPECT_EQ(play.score(), 180);
    EXPECT_TRUE(play.boardFree());
    for (const LevelEvent& e : all) {
        EXPECT_LE(e.time, t0 + 6 * T + 1e-6);
        if (e.kind == LevelEventKind::Placed) {
            EXPECT_EQ(e.value, Placed_Refill);  // the three new candies at the tops of columns 3-5
            EXPECT_EQ(e.cell.y, 0);
            EXPECT_EQ(e.gid, play.board().at(e.cell));
        }
    }
}

// A copy plays on alone: what the copy does leaves the original as it was.
TEST(LevelPlayStep, CopyIsIndependent) {
    LevelPlay play(setupFor(11, std::string(KELVO_ASSETS_DIR) + "/map/11.tmx", 99));
    play.settle();
    const std::vector<Swap> legal = play.legalSwaps();
    ASSERT_FALSE(legal.empty());
    LevelPlay trial = play;
    trial.swap(trial.now(), legal[0].first, legal[0].second);
    trial.settle();
    EXPECT_NE(trial.board().candy, play.board().candy);
    EXPECT_EQ(play.movesLeft(), trial.movesLeft() + 1);
    LevelPlay again = play;
    again.swap(again.now(), legal[0].first, legal[0].second);
    again.settle();
    EXPECT_EQ(again.board().candy, trial.board().candy);
    EXPECT_EQ(again.score(), trial.score());
}

// A seeded bot plays every level to its end through the pure step alone; the hash of the end states changes only
// when play or a map changes on purpose. It is kept in fixtures/all_levels.hash; KELVO_HASH_RECORD=1 writes the
// new value there instead of comparing (scripts/rerecord.sh does, after a map or table change).
TEST(LevelPlayStep, AllLevelsPlayedToTheEndAreDeterministic) {
    const std::string hashFile = std::string(KELVO_FIXTURES_DIR) + "/all_levels.hash";
    unsigned long long expected = 0;
    if (std::FILE* f = std::fopen(hashFile.c_str(), "r")) {
        if (std::fscanf(f, "%llx", &expected) != 1) expected = 0;
        std::fclose(f);
    }
    Hash all;
    XorshiftPick pick{88172645463325252ULL};
    int ended = 0;
    for (int level = 1; level <= 100; ++level) {
        LevelSetup setup = setupFor(level, std::string(KELVO_ASSETS_DIR) + "/map/" + std::to_string(level) + ".tmx",
                                    1772704800L + level);
        setup.lineBoosters = level % 10 == 3 ? 1 : 0;
        setup.colourBombBoosters = level % 10 == 3 ? 1 : 0;
        LevelPlay play(setup);
        play.setRecordEvents(false);
        for (int swaps = 0; swaps < 300 && !play.levelOver(); ++swaps) {
            play.settle();
            // The level's kept set, in legalSwaps' order: the swap then takes its answer from it.
            const board::SwapSet& legal = play.legalSwapSet();
            if (play.levelOver() || legal.empty()) {
                break;
            }
            const Swap s = legal.nth(static_cast<int>(pick(static_cast<std::size_t>(legal.size()))));
            play.swap(play.now(), s.first, s.second);
        }
        play.settle();
        ended += play.levelOver() ? 1 : 0;
        all.add(level);
        all.add(play.score());
        all.add(play.movesLeft());
        all.add(play.outcome().value_or(-1));
        all.add(play.reshuffles());
        all.add(static_cast<long long>(play.random().state()));
        for (const auto& column : play.board().candy) {
            for (int g : column) {
                all.add(g);
            }
        }
    }
    EXPECT_EQ(ended, 100);
    if (const char* rec = std::getenv("KELVO_HASH_RECORD"); rec != nullptr && std::string(rec) == "1") {
        std::FILE* f = std::fopen(hashFile.c_str(), "w");
        ASSERT_NE(f, nullptr) << hashFile;
        std::fprintf(f, "0x%016llx\n", all.h);
        std::fclose(f);
        return;
    }
    EXPECT_EQ(all.h, expected) << std::hex << "the end states now hash to 0x" << all.h
                               << "; after an intended change, scripts/rerecord.sh";
}

// The failed level's continue: one extra-moves item for five more moves, play goes on, and the level ends again
// once they are used; with none left the item is offered and nothing changes.
TEST(LevelPlayStep, ContinueWithMoreMovesEndsTheLevelAgain) {
    LevelSetup setup = setupFor(5, std::string(KELVO_ASSETS_DIR) + "/map/5.tmx", 4242);
    setup.held = {1, 0, 0};
    LevelPlay play(setup);
    play.setRecordEvents(false);
    auto playOut = [&] {
        for (int i = 0; i < 200 && !play.levelOver(); ++i) {
            play.settle();
            const std::vector<Swap> legal = play.legalSwaps();
            if (play.levelOver() || legal.empty()) {
                break;
            }
            play.swap(play.now(), legal.front().first, legal.front().second);
        }
        play.settle();
    };
    playOut();
    ASSERT_TRUE(play.levelOver());
    ASSERT_EQ(play.movesLeft(), 0);
    const int score = play.score();

    play.setRecordEvents(true);
    const std::vector<LevelEvent> continued = play.continueWithExtraMoves(play.now());
    play.setRecordEvents(false);
    EXPECT_FALSE(play.levelOver());
    EXPECT_EQ(play.movesLeft(), 5);
    EXPECT_EQ(play.held().count(kItemExtraMoves), 0);
    const auto spent = std::find_if(continued.begin(), continued.end(),
                                    [](const LevelEvent& e) { return e.kind == LevelEventKind::ItemSpent; });
    ASSERT_NE(spent, continued.end());
    EXPECT_EQ(spent->value, kItemExtraMoves);
    EXPECT_EQ(spent->total, 0);
    playOut();
    EXPECT_TRUE(play.levelOver());
    EXPECT_EQ(play.movesLeft(), 0);
    EXPECT_GT(play.score(), score);
    EXPECT_TRUE(play.outcome().has_value());

    play.setRecordEvents(true);
    const std::vector<LevelEvent> refused = play.continueWithExtraMoves(play.now());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].kind, LevelEventKind::ItemOffered);
    EXPECT_TRUE(play.levelOver());
    EXPECT_EQ(play.movesLeft(), 0);
}

// Input a tool may get wrong: no map, boosters in the billions, times no clock reaches.
TEST(LevelPlayStep, OddSetupsAndTimesGiveSoundPlay) {
    LevelSetup setup = tableSetup(3, 5);  // no map layers: a full 9 x 9 board of random candies
    setup.lineBoosters = 2000000000;
    setup.colourBombBoosters = -7;
    LevelPlay play(setup);
    int playable = 0;
    for (const auto& column : play.board().cell) {
        for (int c : column) {
            playable += c;
        }
    }
    EXPECT_EQ(playable, 81);
    const std::array<int, 5> specials = board::specialCounts(play.board());
    EXPECT_EQ(specials[4], 0);
    EXPECT_LE(specials[1] + specials[2] + specials[3], 81);

    const double t = play.now();
    play.advance(std::numeric_limits<double>::infinity());
    play.advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(play.now(), t);
    EXPECT_GT(play.settle(), t);
    EXPECT_TRUE(play.boardFree());
}
