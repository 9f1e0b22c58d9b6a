// Scenarios of the level layer played through `kelvo script` on the test maps with a fixed clock: swaps and
// their timeline, clearing and specials, the cascade loop, hints and reshuffle.
#include "Scenario.h"

#include <gtest/gtest.h>

#include <set>

using namespace kelvo::testing;

namespace {

// The frame at which a dump was taken.
long frameOf(const json& dump) { return dump.at("frame").get<long>(); }

std::vector<std::string> effectsOf(const json& dump) {
    return dump.at("audio").at("effects").get<std::vector<std::string>>();
}

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

int countKind(const json& board, int lo, int hi) {
    int n = 0;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            const int g = candyAt(board, x, y);
            n += (g >= lo && g <= hi) ? 1 : 0;
        }
    }
    return n;
}

}  // namespace

// Level 1: (5,5) slid up onto (5,4) completes row 4 at columns 3-5.
TEST(SwapScenario, PlainSwapScoresAndIsBusyFor144Seconds) {
    const ScriptResult r = runScript(kelvo::test::readFile(std::string(KELVO_SCENARIOS_DIR) + "/board-swap.script"));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 5u);
    const json& swapped = r.answers[0];
    const long f = frameOf(swapped);
    const json b0 = boardOf(swapped);
    EXPECT_EQ(b0["moves"], 5);
    EXPECT_EQ(b0["busy"], true);
    EXPECT_EQ(b0["score"], 0);
    EXPECT_TRUE(has(effectsOf(swapped), "sounds/change_chenggong.mp3"));

    // The run through the second cell clears at 2T (28.8 frames): 3 candies, 60 points each.
    ASSERT_EQ(frameOf(r.answers[1]), f + 28);
    EXPECT_EQ(boardOf(r.answers[1])["score"], 0);
    const json cleared = boardOf(r.answers[2]);
    EXPECT_EQ(cleared["score"], 180);
    for (int x : {3, 4, 5}) {
        EXPECT_EQ(candyAt(cleared, x, 4), -1) << x;
    }

    // Busy until 6T = 1.44 s (86.4 frames) after the finger reached the neighbour.
    ASSERT_EQ(frameOf(r.answers[3]), f + 86);
    EXPECT_EQ(boardOf(r.answers[3])["busy"], true);
    const json still = boardOf(r.answers[4]);
    EXPECT_EQ(still["busy"], false);
    EXPECT_EQ(still["chains"], 0);
    EXPECT_EQ(still["moves"], 5);
    EXPECT_EQ(still["score"], 180);
    expectSpritesMatchGrid(r.answers[4]);
}

TEST(SwapScenario, InvalidSwapsCostNothingAndSwapBack) {
    // (0,0)-(1,0) makes nothing; (3,4)-(4,4) are of one colour and make nothing either.
    const ScriptResult r = runScript("level 1\nwait 1\ndump\n" + slide(0, 0, 1, 0) + "dump\n" + frames(45) + "dump\n" +
                                     slide(3, 4, 4, 4) + frames(45) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 4u);
    const json before = boardOf(r.answers[0]);
    for (std::size_t i = 1; i < r.answers.size(); ++i) {
        const json b = boardOf(r.answers[i]);
        EXPECT_EQ(b["moves"], 6) << i;
        EXPECT_EQ(b["busy"], false) << i;
        EXPECT_EQ(b["candies"], before["candies"]) << i;
    }
    EXPECT_TRUE(has(effectsOf(r.answers[1]), "sounds/change_shibai.mp3"));
    EXPECT_FALSE(has(effectsOf(r.answers[1]), "sounds/change_chenggong.mp3"));
    // Within 3T the two candies are back where the grid says.
    expectSpritesMatchGrid(r.answers[2]);
    expectSpritesMatchGrid(r.answers[3]);
}

TEST(SwapScenario, GesturesThatSwapNothing) {
    // A diagonal does nothing and the gesture goes on onto a neighbour; leaving the board ends the gesture;
    // a touch while the board is busy is refused; a touch on the board's right or top edge maps outside
    // the grid and is a hole.
    const std::string script = "level 1\nwait 1\n"
                               "down 465 400\nmove " +
                               at(8, 4) + "\nup " + at(8, 4) +
                               "\n"
                               "down 290 625\nmove " +
                               at(5, 0) + "\nup " + at(5, 0) +
                               "\n"
                               "dump\n"
                               "down " +
                               at(5, 5) + "\nmove 290 100\nmove " + at(5, 4) + "\nup " + at(5, 4) +
                               "\n"
                               "dump\n"
                               "down " +
                               at(5, 5) + "\nmove " + at(4, 4) + "\ndump\nmove " + at(5, 4) +
                               "\n"
                               "dump\nup " +
                               at(5, 4) + "\n" + slide(0, 0, 1, 0) + frames(120) + "dump\nquit\n";
    const ScriptResult r = runScript(script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 5u);
    EXPECT_EQ(boardOf(r.answers[0])["moves"], 6);  // edge touches
    EXPECT_EQ(boardOf(r.answers[1])["moves"], 6);  // left the board and came back
    EXPECT_EQ(boardOf(r.answers[2])["moves"], 6);  // diagonal
    EXPECT_EQ(boardOf(r.answers[3])["moves"], 5);  // then onto the neighbour
    const json last = boardOf(r.answers[4]);
    EXPECT_EQ(last["moves"], 5);  // the slide while busy was refused
    EXPECT_EQ(last["busy"], false);
}

TEST(SwapScenario, SameClockSameGame) {
    // Level 11 comes from the game's own maps, with random candies seeded from the clock.
    const std::string script =
        "level 11\nwait 2\ndump\n" + slide(4, 4, 4, 5) + slide(2, 2, 3, 2) + "wait 4\ndump\nquit\n";
    const ScriptResult a = runScript(script, "2026-02-03T04:05:06");
    const ScriptResult b = runScript(script, "2026-02-03T04:05:06");
    const ScriptResult c = runScript(script, "2026-02-03T04:05:07");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(a.answers.size(), 2u);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(boardOf(a.answers[0])["candies"], boardOf(c.answers[0])["candies"]);
}

// Level 2: a ready-made row of three at row 8.
TEST(CascadeScenario, ReadyMadeMatchClearsBeforeThePlayerCanSwap) {
    const ScriptResult r = runScript("level 2\ndump\n" + slide(4, 4, 4, 5) + frames(24) + "dump\n" + frames(1) +
                                     "dump\nwait 2\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 4u);
    const long built = frameOf(r.answers[0]) - 1;
    EXPECT_EQ(boardOf(r.answers[0])["busy"], true);
    ASSERT_EQ(frameOf(r.answers[1]), built + 28);
    EXPECT_EQ(boardOf(r.answers[1])["score"], 0);
    EXPECT_EQ(boardOf(r.answers[2])["score"], 180);
    const json settled = boardOf(r.answers[3]);
    EXPECT_EQ(settled["moves"], 12);  // the swap tried while busy was refused
    EXPECT_EQ(settled["busy"], false);
    EXPECT_EQ(settled["score"].get<int>() % 60, 0);
}

// Level 3: three bare colour bombs in a row are no match: the loop ends and the board stays playable.
TEST(CascadeScenario, LineOfColourBombsDoesNotLockTheBoard) {
    const ScriptResult r = runScript("level 3\ndump\n" + frames(27) + "dump\n" + frames(1) + "dump\n" +
                                     slide(1, 0, 1, 1) + "wait 3\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 4u);
    const long built = frameOf(r.answers[0]) - 1;
    ASSERT_EQ(frameOf(r.answers[2]), built + 29);
    EXPECT_EQ(boardOf(r.answers[1])["busy"], true);
    EXPECT_EQ(boardOf(r.answers[2])["busy"], false);
    EXPECT_EQ(boardOf(r.answers[2])["score"], 0);
    const json after = boardOf(r.answers[3]);
    EXPECT_EQ(after["moves"], 15);  // swapping a colour bomb is a move
    EXPECT_EQ(after["busy"], false);
    EXPECT_EQ(after["chains"], 0);
    expectSpritesMatchGrid(r.answers[3]);
}

// Level 4: the first clearing step starts at the colour bomb heading a column of four.
TEST(CascadeScenario, ColourBombAtTheStartCellStaysConsistent) {
    const ScriptResult r = runScript("level 4\n" + frames(29) + "dump\n" + frames(60) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 2u);
    const json cleared = boardOf(r.answers[0]);
    EXPECT_EQ(candyAt(cleared, 0, 0), 28);  // the bomb stays, and no special is written over it
    for (int y : {1, 2, 3}) {
        EXPECT_EQ(candyAt(cleared, 0, y), -1) << y;
    }
    EXPECT_EQ(cleared["score"], 180);
    expectSpritesMatchGrid(r.answers[0]);
    const json settled = boardOf(r.answers[1]);
    EXPECT_EQ(settled["busy"], false);
    EXPECT_GE(countKind(settled, 28, 28), 1);
    expectSpritesMatchGrid(r.answers[1]);
}

// Level 16: three colour bombs under a candy of their colour make a run of four from which clearing takes one
// candy. That earns no line candy (which would rebuild the same run at the same cell every turn of the loop): the
// candy goes, the board comes to rest, and the bombs stay.
TEST(CascadeScenario, RunOfColourBombsAndOneCandyEarnsNothingAndComesToRest) {
    const ScriptResult r = runScript("level 16\n" + frames(29) + "dump\nwait 10\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 2u);
    const json cleared = boardOf(r.answers[0]);
    EXPECT_EQ(candyAt(cleared, 4, 5), -1);
    EXPECT_EQ(cleared["score"], 60);
    const json rest = boardOf(r.answers[1]);
    EXPECT_EQ(rest["busy"], false);
    EXPECT_EQ(rest["chains"], 0);
    for (int y : {6, 7, 8}) {
        EXPECT_EQ(candyAt(rest, 4, y), 28) << y;
    }
    EXPECT_EQ(countKind(rest, 28, 28), 3);
    expectSpritesMatchGrid(r.answers[1]);
}

// Level 10: a row of three holding a horizontal line candy, with a bomb and a colour bomb further along.
TEST(SpecialsScenario, LineCandySweepsItsRowAndEffectsGoAway) {
    const ScriptResult r =
        runScript("level 10\ndump\n" + frames(28) + "dump\n" + frames(25) + "dump\nwait 3\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 4u);
    const json b = boardOf(r.answers[1]);
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(candyAt(b, x, 6), x == 7 ? 28 : -1) << x;
    }
    EXPECT_EQ(b["score"], 8 * 60);
    EXPECT_EQ(b["chains"], 1);  // the bomb was swept away without going off
    EXPECT_EQ(spritesWith(r.answers[1], "images/tile_score_", true).size(), 8u);
    // A sparkle per cell, a clearing effect per run cell, one sweep effect for the line.
    EXPECT_EQ(childrenOfClass(r.answers[1], "ParticleSystem"), 8u + 3u + 1u);
    // Score pictures and effects take themselves away when they are over: nothing piles up on the layer.
    EXPECT_EQ(spritesWith(r.answers[2], "images/tile_score_", true).size(), 0u);
    EXPECT_EQ(childrenOfClass(r.answers[3], "ParticleSystem"), 0u);
    EXPECT_EQ(findLayer(r.answers[3]["scene"])->at("children").size(),
              findLayer(r.answers[0]["scene"])->at("children").size());
    EXPECT_EQ(boardOf(r.answers[3])["busy"], false);
    expectSpritesMatchGrid(r.answers[3]);
}

// Level 5: (3,7) slid up onto (3,6) clears row 7 with the bomb at (4,7) at T; the bomb's own chain blasts at
// 2T and 5T (two rows lower: only row 8), falls at 4T and 7T and runs its turn at 8T.
TEST(SpecialsScenario, BombChainKeepsTheBoardBusyUntilItEnds) {
    const ScriptResult r =
        runScript("level 5\nwait 1\ndown " + at(3, 7) + "\nmove " + at(3, 6) + "\ndump\nup " + at(3, 6) + "\n" +
                      frames(13) + "dump\n" + frames(1) + "dump\n" + frames(14) + "dump\n" + frames(42) + "dump\n" +
                      frames(1) + "dump\n" + frames(15) + "dump\n" + frames(42) + "dump\n" + frames(1) + "dump\nquit\n",
                  "2026-01-01T12:00:01");  // a clock whose refills make no further run
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 9u);
    const long f = frameOf(r.answers[0]);
    auto b = [&](std::size_t i) { return boardOf(r.answers[i]); };
    ASSERT_EQ(frameOf(r.answers[2]), f + 15);
    EXPECT_EQ(b(1)["score"], 0);
    EXPECT_EQ(b(2)["score"], 180);  // row 7, bomb included
    for (int x : {2, 3, 4}) {
        EXPECT_EQ(candyAt(b(2), x, 7), -1);
    }
    EXPECT_EQ(b(2)["chains"], 2);
    // First blast at 2T: the eight neighbours of (4,7), of which (3,7) is already empty.
    ASSERT_EQ(frameOf(r.answers[3]), f + 29);
    EXPECT_EQ(b(3)["score"], 180 + 7 * 60);
    // Second blast at 5T around (4,9): only (3,8), (4,8), (5,8) lie in the grid.
    ASSERT_EQ(frameOf(r.answers[5]), f + 72);
    for (int x : {3, 4, 5}) {
        EXPECT_NE(candyAt(b(4), x, 8), -1) << x;
        EXPECT_EQ(candyAt(b(5), x, 8), -1) << x;
    }
    // The swap's own chain has found no match at 6T, but the bomb's has steps to come: still busy.
    ASSERT_EQ(frameOf(r.answers[6]), f + 87);
    EXPECT_EQ(b(6)["busy"], true);
    EXPECT_EQ(b(6)["chains"], 1);
    // The bomb's chain frees the board at 9T (129.6 frames).
    ASSERT_EQ(frameOf(r.answers[8]), f + 130);
    EXPECT_EQ(b(7)["busy"], true);
    EXPECT_EQ(b(8)["busy"], false);
    EXPECT_EQ(b(8)["chains"], 0);
    EXPECT_EQ(b(8)["score"], 180 + 10 * 60);
    expectSpritesMatchGrid(r.answers[8]);
}

// Level 6: the colour bomb at (4,4) swapped with a vertical line candy of colour 2 (base 31) at (5,4).
TEST(SpecialsScenario, ColourBombSweepsItsTargetColour) {
    const ScriptResult r = runScript("level 6\nwait 1\ndump\ndown " + at(4, 4) + "\nmove " + at(5, 4) + "\ndump\nup " +
                                     at(5, 4) + "\n" + frames(13) + "dump\n" + frames(1) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 4u);
    const json before = boardOf(r.answers[0]);
    EXPECT_EQ(boardOf(r.answers[1])["moves"], 18);
    EXPECT_TRUE(has(effectsOf(r.answers[1]), "sounds/cleantile_bomb.mp3"));
    EXPECT_FALSE(has(effectsOf(r.answers[1]), "sounds/change_chenggong.mp3"));
    EXPECT_EQ(boardOf(r.answers[2])["score"], 0);
    const json after = boardOf(r.answers[3]);
    int expected = 0;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            int g = candyAt(before, x, y);
            if (x == 4 && y == 4) {
                g = candyAt(before, 5, 4);
            } else if (x == 5 && y == 4) {
                g = candyAt(before, 4, 4);
            }
            const bool target = (g == 31 || g == 37 || g == 43 || g == 49) || (x == 5 && y == 4);
            expected += target ? 1 : 0;
            EXPECT_EQ(candyAt(after, x, y) == -1, target) << x << "," << y << " held " << g;
        }
    }
    EXPECT_GE(expected, 4);
    EXPECT_EQ(after["score"], expected * 60);
}

// Level 7: two colour bombs swapped with each other remove every colour bomb and nothing else.
TEST(SpecialsScenario, ColourBombWithColourBomb) {
    const ScriptResult r = runScript("level 7\nwait 1\n" + slide(4, 4, 5, 4) + frames(14) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json b = boardOf(r.answers.at(0));
    EXPECT_EQ(b["score"], 180);
    EXPECT_EQ(countKind(b, -1, -1), 3);
    for (auto [x, y] : {std::pair{4, 4}, {5, 4}, {0, 8}}) {
        EXPECT_EQ(candyAt(b, x, y), -1) << x << "," << y;
    }
}

// Level 8: the only move is b b c b on row 8 (window C).
TEST(HintScenario, HintAfterTenSecondsIdleAndKeptByAnInvalidSwap) {
    const ScriptResult r = runScript("level 8\ndump\n" + frames(598) + "dump\n" + frames(1) + "dump\n" +
                                     slide(0, 0, 1, 0) + "wait 1\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 4u);
    const long built = frameOf(r.answers[0]) - 1;
    ASSERT_EQ(frameOf(r.answers[2]), built + 600);
    EXPECT_TRUE(boardOf(r.answers[1])["hint"].is_null());
    EXPECT_EQ(boardOf(r.answers[2])["hint"], json::parse("[[0,8],[1,8],[3,8]]"));
    EXPECT_EQ(spritesWith(r.answers[2], "images/tiletips.png").size(), 3u);
    EXPECT_FALSE(boardOf(r.answers[2])["no_move_notice"].get<bool>());
    EXPECT_EQ(boardOf(r.answers[3])["hint"], json::parse("[[0,8],[1,8],[3,8]]"));
}

// Level 9: no move the search can see (the only one lies in a window anchored at the hole (0,0)).
TEST(HintScenario, NoMoveNoticeThenReshuffleKeepsTheSpecials) {
    const ScriptResult r = runScript("level 9\ndump\n" + frames(58) + "dump\n" + frames(1) + "dump\n" + frames(143) +
                                     "dump\n" + frames(1) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 5u);
    const long built = frameOf(r.answers[0]) - 1;
    ASSERT_EQ(frameOf(r.answers[2]), built + 60);
    EXPECT_FALSE(boardOf(r.answers[1])["no_move_notice"].get<bool>());
    EXPECT_TRUE(boardOf(r.answers[2])["no_move_notice"].get<bool>());
    EXPECT_EQ(boardOf(r.answers[2])["busy"], false);  // the notice does not lock the board
    // The notice stays 10T (144 frames), then the board is drawn anew.
    const json before = boardOf(r.answers[3]);
    const json after = boardOf(r.answers[4]);
    EXPECT_TRUE(before["no_move_notice"].get<bool>());
    EXPECT_FALSE(after["no_move_notice"].get<bool>());
    EXPECT_NE(before["candies"], after["candies"]);
    EXPECT_EQ(countKind(after, 35, 40), 1);
    EXPECT_EQ(countKind(after, 41, 46), 1);
    EXPECT_EQ(countKind(after, 47, 52), 1);
    EXPECT_EQ(countKind(after, 28, 28), 1);
    EXPECT_EQ(after["cells"], before["cells"]);
    EXPECT_EQ(candyAt(after, 0, 0), 0);
    expectSpritesMatchGrid(r.answers[4]);
}

// Level 1 with the tools bought: the scissors and the brush on the board, and a tool touch on the board's
// top or right edge, which lies outside the grid and takes no tool.
TEST(ToolScenario, ToolsOnPlainCandiesAndNotOnTheEdge) {
    const ScriptResult r = runScript("set levelId1003 int 2\nset levelId1002 int 1\nlevel 1\nwait 1\n"
                                     "tap 400 105\ntap 290 625\ntap 465 400\ndump\n"
                                     "tap " +
                                     at(0, 0) +
                                     "\ndump\nwait 2\n"
                                     "tap 310 105\ntap " +
                                     at(8, 8) + "\ndump\nget levelId1003\nget levelId1002\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 5u);
    const json edge = boardOf(r.answers[0]);
    EXPECT_EQ(edge["selected_item"], 1003);  // still selected, nothing cut
    EXPECT_EQ(edge["score"], 0);
    const json cut = boardOf(r.answers[1]);
    EXPECT_EQ(cut["selected_item"], 0);
    EXPECT_EQ(cut["score"], 60);
    EXPECT_EQ(candyAt(cut, 0, 0), -1);
    EXPECT_EQ(cut["moves"], 6);  // items never cost a move
    const json brushed = boardOf(r.answers[2]);
    const int before = candyAt(edge, 8, 8);
    const int after = candyAt(brushed, 8, 8);
    EXPECT_TRUE(after == before + 6 || after == before + 12 || after == before + 18) << before << " -> " << after;
    EXPECT_EQ(brushed["selected_item"], 0);
    EXPECT_EQ(r.answers[3]["value"], 1);
    EXPECT_EQ(r.answers[4]["value"], 0);
}

TEST(BuildScenario, BoostersBecomeSpecialsOnPlainCellsAndAreUsedUp) {
    const ScriptResult r = runScript("set levelId1005 int 2\nset levelId1006 int 1\nlevel 1\ndump\n"
                                     "get levelId1005\nget levelId1006\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 3u);
    const json b = boardOf(r.answers[0]);  // the level's own map holds no specials
    EXPECT_EQ(countKind(b, 35, 52), 2);
    EXPECT_EQ(countKind(b, 28, 28), 1);
    EXPECT_EQ(r.answers[1]["value"], 0);
    EXPECT_EQ(r.answers[2]["value"], 0);
    expectSpritesMatchGrid(r.answers[0]);
}

// A hand-edited store holding a huge booster count: the level still opens, every plain candy has become a
// special (the line boosters come first), and both counts are used up.
TEST(BuildScenario, HugeBoosterCountsStillOpenTheLevel) {
    const ScriptResult r = runScript("set levelId1005 int 2000000000\nset levelId1006 int 2000000000\nlevel 1\n"
                                     "dump\nget levelId1005\nget levelId1006\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 3u);
    const json b = boardOf(r.answers[0]);
    EXPECT_EQ(countKind(b, 29, 34), 0);  // no plain candy is left
    EXPECT_EQ(countKind(b, 28, 28), 0);  // the line boosters took every plain candy before the colour bombs
    EXPECT_GT(countKind(b, 35, 52), 0);
    EXPECT_EQ(r.answers[1]["value"], 0);
    EXPECT_EQ(r.answers[2]["value"], 0);
    expectSpritesMatchGrid(r.answers[0]);
}

TEST(BuildScenario, BrokenMapsGiveAPlayableBoardAndSayWhy) {
    struct Case {
        int level;
        const char* logged;
    };
    const Case cases[] = {{12, "map/12.tmx"}, {13, "no \"title\" layer"}, {14, "larger than 9x9"}};
    for (const Case& c : cases) {
        const ScriptResult r = runScript("level " + std::to_string(c.level) + "\ndump\nwait 3\ndump\nquit\n");
        ASSERT_EQ(r.status, 0) << c.level << r.err;
        ASSERT_EQ(r.answers.size(), 2u) << c.level;
        const auto lines = r.answers[0]["log"].get<std::vector<std::string>>();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(c.logged) != std::string::npos; }))
            << c.level << r.answers[0]["log"];
        EXPECT_EQ(countKind(boardOf(r.answers[1]), 0, 0), 0) << c.level;  // a full 9 x 9 board
        expectSpritesMatchGrid(r.answers[1]);
    }
}

// A valid swap started while an invalid one is still playing back: both candies end where the grid says.
TEST(SwapScenario, SwapDuringASwapBackEndsConsistent) {
    const ScriptResult r =
        runScript("level 1\nwait 1\n" + slide(5, 4, 6, 4) + slide(5, 5, 5, 4) + "wait 2\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 1u);
    EXPECT_EQ(boardOf(r.answers[0])["moves"], 5);
    expectSpritesMatchGrid(r.answers[0]);
}
