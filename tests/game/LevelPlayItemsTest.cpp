// The level's items as commands of the pure step: which cells take a tool, the item buttons, and what each
// command reports as spent.
#include "play/LevelPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace kelvo;

namespace {

constexpr int kFirst = 29;

// A board at rest without runs, with one cell of each kind on row 0: a hole at (0,0), a plain candy at (1,0),
// a line across at (2,0), a line down at (3,0), a bomb at (4,0) and the colour bomb at (5,0).
LevelSetup kindsBoard(HeldItems held) {
    board::Board b;
    for (int x = 0; x < board::kSize; ++x) {
        for (int y = 0; y < board::kSize; ++y) {
            b.setCell({x, y}, 1);
            b.set({x, y}, kFirst + (x + 2 * y) % board::kColours);
        }
    }
    b.setCell({0, 0}, 0);
    b.set({0, 0}, board::kHole);
    b.set({2, 0}, b.candy[2][0] + board::kColours * CandyTile_XLine);
    b.set({3, 0}, b.candy[3][0] + board::kColours * CandyTile_YLine);
    b.set({4, 0}, b.candy[4][0] + board::kColours * CandyTile_SingleBomb);
    b.set({5, 0}, board::kColourBomb);
    LevelSetup setup;
    setup.moves = 20;
    setup.targets = {1000, 2000, 3000};
    setup.seed = 77;
    setup.mapBoard = b;
    setup.held = held;
    return setup;
}

// The board built and free, before the 1 s move check.
LevelPlay freeBoard(HeldItems held) {
    LevelPlay play(kindsBoard(held));
    play.advance(0.5);
    EXPECT_TRUE(play.boardFree());
    return play;
}

int countOf(const std::vector<LevelEvent>& events, LevelEventKind kind) {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const LevelEvent& e) { return e.kind == kind; }));
}

const LevelEvent* first(const std::vector<LevelEvent>& events, LevelEventKind kind) {
    const auto it = std::find_if(events.begin(), events.end(), [&](const LevelEvent& e) { return e.kind == kind; });
    return it == events.end() ? nullptr : &*it;
}

}  // namespace

// Only a plain candy takes the brush or the scissors; on any other cell nothing changes, nothing is spent and the
// tool stays selected. The cell a cut has just emptied is one: the cut's chain leaves the board free for touches.
TEST(LevelPlayItems, ToolsTakeOnlyAPlainCandy) {
    const struct {
        const char* what;
        TilePostion cell;
        bool takes;
    } cells[] = {
        {"hole", {0, 0}, false},
        {"plain", {1, 0}, true},
        {"line across", {2, 0}, false},
        {"line down", {3, 0}, false},
        {"bomb", {4, 0}, false},
        {"colour bomb", {5, 0}, false},
        {"emptied by a cut", {1, 1}, false},
        {"right of grid", {9, 0}, false},
        {"below grid", {3, -1}, false},
    };
    for (const int tool : {kItemBrush, kItemScissors}) {
        for (const auto& c : cells) {
            SCOPED_TRACE(std::to_string(tool) + " on " + c.what);
            LevelPlay play = freeBoard({0, 2, 2});
            if (c.cell == TilePostion{1, 1}) {
                play.pressItem(play.now(), kItemScissors);
                play.useTool(play.now(), c.cell);
                ASSERT_EQ(play.board().at(c.cell), board::kEmpty);
                ASSERT_FALSE(play.busy());
                play.setHeld(kItemScissors, 2);  // as many as the other cases start with
            }
            play.pressItem(play.now(), tool);
            ASSERT_EQ(play.selectedItem(), tool);
            const board::Board before = play.board();
            const std::vector<LevelEvent> events = play.useTool(play.now(), c.cell);
            if (!c.takes) {
                EXPECT_TRUE(events.empty());
                EXPECT_EQ(play.board().candy, before.candy);
                EXPECT_EQ(play.selectedItem(), tool);
                EXPECT_EQ(play.held().count(tool), 2);
                continue;
            }
            EXPECT_EQ(play.selectedItem(), 0);
            EXPECT_EQ(play.held().count(tool), 1);
            const LevelEvent* spent = first(events, LevelEventKind::ItemSpent);
            ASSERT_NE(spent, nullptr);
            EXPECT_EQ(spent->value, tool);
            EXPECT_EQ(spent->count, 1);
            EXPECT_EQ(spent->total, 1);
            const int plain = before.at(c.cell);
            if (tool == kItemBrush) {
                const int g = play.board().at(c.cell);
                EXPECT_TRUE(g == plain + 6 || g == plain + 12 || g == plain + 18) << g;
                EXPECT_EQ(play.movesLeft(), 20);
            } else {
                EXPECT_EQ(countOf(events, LevelEventKind::Cleared), 1);
                EXPECT_EQ(play.board().at(c.cell), board::kEmpty);
                EXPECT_EQ(play.score(), board::kCellScore);
                EXPECT_EQ(play.movesLeft(), 20);
            }
        }
    }
}

// A tool refused for the board's state rather than the cell: none selected, a busy board, a level that is over;
// and one no longer held, which is unselected without spending anything.
TEST(LevelPlayItems, AToolIsRefusedWhileTheBoardCannotTakeIt) {
    {
        LevelPlay play = freeBoard({0, 1, 1});
        EXPECT_TRUE(play.useTool(play.now(), {1, 0}).empty());  // nothing selected
    }
    {
        LevelPlay building(kindsBoard({0, 1, 1}));  // busy with the first cascade
        ASSERT_TRUE(building.busy());
        EXPECT_TRUE(building.pressItem(building.now(), kItemBrush).empty());
        LevelPlay play = freeBoard({0, 1, 1});
        play.pressItem(play.now(), kItemBrush);
        const std::vector<Swap> legal = play.legalSwaps();  // the colour bomb's swaps at least
        ASSERT_FALSE(legal.empty());
        play.swap(play.now(), legal[0].first, legal[0].second);
        ASSERT_TRUE(play.busy());
        EXPECT_TRUE(play.useTool(play.now(), {1, 1}).empty());
        EXPECT_EQ(play.selectedItem(), kItemBrush);
    }
    {
        LevelPlay play = freeBoard({0, 1, 0});
        play.pressItem(play.now(), kItemBrush);
        play.setLevelOver(play.now(), true);
        EXPECT_TRUE(play.useTool(play.now(), {1, 0}).empty());
        EXPECT_EQ(play.held().count(kItemBrush), 1);
    }
    {
        LevelPlay play = freeBoard({0, 1, 0});
        play.pressItem(play.now(), kItemBrush);
        play.setHeld(kItemBrush, 0);  // spent elsewhere meanwhile
        const std::vector<LevelEvent> events = play.useTool(play.now(), {1, 0});
        EXPECT_EQ(countOf(events, LevelEventKind::ItemSpent), 0);
        EXPECT_EQ(play.selectedItem(), 0);
        EXPECT_EQ(play.board().at({1, 0}), kFirst + 1);
    }
}

// The item buttons: extra moves spends one for five moves or offers the item; the tools select, unselect and
// replace each other, or offer themselves when none is held; nothing answers while the level is over.
TEST(LevelPlayItems, ItemButtons) {
    LevelPlay play = freeBoard({1, 1, 0});
    std::vector<LevelEvent> events = play.pressItem(play.now(), kItemExtraMoves);
    EXPECT_EQ(play.movesLeft(), 25);
    ASSERT_NE(first(events, LevelEventKind::ItemSpent), nullptr);
    EXPECT_EQ(first(events, LevelEventKind::ItemSpent)->total, 0);
    events = play.pressItem(play.now(), kItemExtraMoves);
    EXPECT_EQ(play.movesLeft(), 25);
    ASSERT_NE(first(events, LevelEventKind::ItemOffered), nullptr);
    EXPECT_EQ(first(events, LevelEventKind::ItemOffered)->value, kItemExtraMoves);

    play.pressItem(play.now(), kItemBrush);
    EXPECT_EQ(play.selectedItem(), kItemBrush);
    events = play.pressItem(play.now(), kItemScissors);  // none held: the brush goes and scissors are offered
    EXPECT_EQ(play.selectedItem(), 0);
    EXPECT_EQ(first(events, LevelEventKind::ItemOffered)->value, kItemScissors);
    play.setHeld(kItemScissors, 3);  // bought
    play.pressItem(play.now(), kItemBrush);
    play.pressItem(play.now(), kItemScissors);
    EXPECT_EQ(play.selectedItem(), kItemScissors);
    play.pressItem(play.now(), kItemScissors);
    EXPECT_EQ(play.selectedItem(), 0);
    EXPECT_EQ(play.held(), HeldItems(0, 1, 3));  // choosing spends nothing

    play.setLevelOver(play.now(), true);
    EXPECT_TRUE(play.pressItem(play.now(), kItemBrush).empty());
    EXPECT_TRUE(play.pressItem(play.now(), 1004).empty());
}
