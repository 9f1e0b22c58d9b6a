// The soak bot's own judgement: the swaps it sees and the locks it reports, on a board the game really left.
#include <gtest/gtest.h>

#include "SoakBot.h"

using namespace kelvo;
using namespace kelvo::reliability;

namespace {

// Level 57 as an earlier build left it after a cascade: 24 moves left, at rest, no valid swap, no notice.
BoardView stuckLevel57() {
    const test::Json dump =
        test::Json::parse(test::readFile(RELIABILITY_FIXTURES "/level57_at_rest_without_a_swap.json"));
    const std::optional<BoardView> v = boardOf(dump);
    EXPECT_TRUE(v);
    return v.value_or(BoardView{});
}

TEST(SoakBot, SeesTheSwapsTheGameWouldCarryOut) {
    BoardView v = stuckLevel57();
    EXPECT_EQ(v.level, 57);
    EXPECT_EQ(v.moves, 24);
    EXPECT_TRUE(validSwaps(v.board).empty());
    EXPECT_FALSE(board::checkAllTileCanMove(v.board));
    // Column 2 starts 32 32 34; a 32 beside the 34 makes swapping the two complete a run of three.
    v.board.set({3, 2}, 32);
    const std::vector<Swap> swaps = validSwaps(v.board);
    ASSERT_FALSE(swaps.empty());
    bool completesColumn = false;
    for (const Swap& s : swaps) completesColumn |= s.a == TilePostion(2, 2) && s.b == TilePostion(3, 2);
    EXPECT_TRUE(completesColumn);
    EXPECT_TRUE(board::checkAllTileCanMove(v.board));
    // A colour bomb next to any candy is a valid swap by itself.
    BoardView bomb = stuckLevel57();
    bomb.board.set({3, 3}, board::kColourBomb);
    int withBomb = 0;
    for (const Swap& s : validSwaps(bomb.board)) withBomb += s.a == TilePostion(3, 3) || s.b == TilePostion(3, 3);
    EXPECT_EQ(withBomb, 4);
}

TEST(SoakBot, ReportsABoardLeftAtRestOrBusy) {
    struct Look {
        double t;
        bool busy, notice, over, hasSwap;
    };
    struct Case {
        const char* what;
        std::vector<Look> looks;
        const char* fault;  // nullptr: no fault
    };
    const Case cases[] = {
        {"at rest, no swap, no notice", {{0, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {5.5, 0, 0, 0, 0}}, "no notice"},
        {"the notice in time, then a reshuffle",
         {{0, 0, 0, 0, 0}, {3, 0, 1, 0, 0}, {20, 0, 1, 0, 0}, {21, 1, 0, 0, 0}, {23, 0, 0, 0, 1}},
         nullptr},
        {"a notice that never leads anywhere", {{0, 0, 0, 0, 0}, {2, 0, 1, 0, 0}, {31, 0, 1, 0, 0}}, "30 s"},
        {"no swap but the level is over", {{0, 0, 0, 1, 0}, {100, 0, 0, 1, 0}}, nullptr},
        {"a long cascade within 30 s", {{0, 1, 0, 0, 0}, {29.9, 1, 0, 0, 0}, {30, 0, 0, 0, 1}}, nullptr},
        {"busy for more than 30 s", {{0, 1, 0, 0, 0}, {15, 1, 0, 0, 0}, {30.1, 1, 0, 0, 0}}, "busy"},
        {"busy spells apart are timed apart",
         {{0, 1, 0, 0, 0}, {20, 0, 0, 0, 1}, {21, 1, 0, 0, 0}, {45, 1, 0, 0, 0}},
         nullptr},
    };
    for (const Case& c : cases) {
        LockWatch watch;
        std::optional<std::string> fault;
        for (const Look& l : c.looks) {
            BoardView v;
            v.t = l.t;
            v.busy = l.busy;
            v.notice = l.notice;
            v.levelOver = l.over;
            if (!fault) fault = watch.look(v, l.hasSwap);
        }
        if (c.fault == nullptr) {
            EXPECT_FALSE(fault) << c.what << ": " << *fault;
        } else {
            ASSERT_TRUE(fault) << c.what;
            EXPECT_NE(fault->find(c.fault), std::string::npos) << c.what << ": " << *fault;
        }
    }
}

}  // namespace
