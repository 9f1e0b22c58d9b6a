// Scenarios of a board coming to rest through `kelvo script`: a board at rest always has a valid swap, or shows
// its no-move notice and is reshuffled, or the level is over; nothing leaves it still with moves left and no swap.
#include "Scenario.h"

#include "board/BoardRules.h"

#include <gtest/gtest.h>

using namespace kelvo::testing;

namespace {

kelvo::board::Board boardFrom(const json& b) {
    kelvo::board::Board out;
    for (std::size_t x = 0; x < 9; ++x) {
        for (std::size_t y = 0; y < 9; ++y) {
            const kelvo::TilePostion at{static_cast<int>(x), static_cast<int>(y)};
            out.setCell(at, b.at("cells").at(x).at(y).get<int>());
            out.set(at, b.at("candies").at(x).at(y).get<int>());
        }
    }
    return out;
}

bool hasMove(const json& b) { return kelvo::board::checkAllTileCanMove(boardFrom(b)).has_value(); }

}  // namespace

// The recorded play of level 57 ends with a swap whose cascade runs past the 1 s check; 30 s later the board is
// moving again (reshuffled) instead of standing still without a move.
TEST(BoardAtRest, RecordedLevel57PlayEndsWithAMoveOnTheBoard) {
    const ScriptResult r =
        runScript(kelvo::test::readFile(std::string(KELVO_SCENARIOS_DIR) + "/level57_rest_without_move.script"),
                  "2026-03-05T10:00:00");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.answers.empty());
    const json last = boardOf(r.answers.back());
    ASSERT_EQ(last["level"], 57);
    EXPECT_GT(last["moves"].get<int>(), 0);
    EXPECT_EQ(last["busy"], false);
    EXPECT_EQ(last["level_over"], false);
    EXPECT_TRUE(hasMove(last)) << last.dump();
    EXPECT_FALSE(last["hint"].is_null());  // the hint of the reshuffled board has come after its 10 s
}

// Level 15 from this clock: the slide of (0,1) onto (0,0) clears a run, the refill makes a second one, and the
// 1 s check still finds a move on the falling board; the second run takes the last moves away. Once the chain
// ends (10T after the swap) the board at rest shows the notice, and 10T later it is reshuffled.
TEST(BoardAtRest, CascadeThatOutlastsTheOneSecondCheckEndsInANoticeAndAReshuffle) {
    const ScriptResult r =
        runScript("level 15\nwait 3\n" + slide(0, 1, 0, 0) + "dump\n" + frames(61) + "dump\n" + frames(81) + "dump\n" +
                      frames(1) + "dump\n" + frames(143) + "dump\n" + frames(1) + "dump\n" + "wait 3\ndump\nquit\n",
                  "2026-01-01T12:03:30");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 7u);
    const json swapped = boardOf(r.answers[0]);
    ASSERT_EQ(swapped["busy"], true);
    const int moves = swapped["moves"].get<int>();

    const json checked = boardOf(r.answers[1]);  // just after the 1 s check
    EXPECT_EQ(checked["busy"], true);
    EXPECT_TRUE(hasMove(checked));
    EXPECT_FALSE(checked["no_move_notice"].get<bool>());

    const json lastBusy = boardOf(r.answers[2]);
    const json rest = boardOf(r.answers[3]);
    EXPECT_EQ(lastBusy["busy"], true);
    EXPECT_FALSE(lastBusy["no_move_notice"].get<bool>());
    EXPECT_EQ(rest["busy"], false);
    EXPECT_EQ(rest["chains"], 0);
    EXPECT_FALSE(hasMove(rest));
    EXPECT_TRUE(rest["no_move_notice"].get<bool>());
    EXPECT_EQ(rest["moves"], moves);

    // The notice stays 10T, then every candy is drawn anew; the reshuffled board comes to rest with a move or
    // with its own notice.
    EXPECT_TRUE(boardOf(r.answers[4])["no_move_notice"].get<bool>());
    const json reshuffled = boardOf(r.answers[5]);
    EXPECT_FALSE(reshuffled["no_move_notice"].get<bool>());
    EXPECT_NE(reshuffled["candies"], rest["candies"]);
    const json later = boardOf(r.answers[6]);
    EXPECT_EQ(later["busy"], false);
    EXPECT_TRUE(hasMove(later) || later["no_move_notice"].get<bool>()) << later.dump();
    EXPECT_EQ(later["moves"], moves);
}
