// The record's comparison on two small fabricated plays: the first differing turn is named with what differs and
// both sides shown; an agreeing play passes; the board's letters tell every kind of cell apart.
#include "TurnRecord.h"

#include <gtest/gtest.h>

using namespace kelvo;
using namespace kelvo::golden;

namespace {

// A 3 x 1 board in the top left corner, the rest holes.
Turn turnWith(std::string played, std::array<int, 3> row, int score, std::vector<std::string> events) {
    Turn t;
    t.played = std::move(played);
    // Only the three cells of row 0 are opened. The other cells keep the state a new board starts
    // with, which the grid text expected further down prints as dots.
    for (std::size_t x = 0; x < 3; ++x) {
        const TilePostion at{static_cast<int>(x), 0};
        t.board.setCell(at, 1);
        t.board.set(at, row[x]);
    }
    t.score = score;
    // Moves and state are the same in each built turn, so two turns can differ only in what was
    // played, board, score and events.
    t.moves = 10;
    t.state = "playing";
    t.events = std::move(events);
    return t;
}

std::vector<std::string> recordOf(const std::vector<Turn>& turns) {
    std::vector<std::string> out;
    // The position in the play is written into the line as the turn number, counting from 0.
    for (std::size_t i = 0; i < turns.size(); ++i) out.push_back(recordLine(static_cast<int>(i), turns[i]));
    return out;
}

}  // namespace

TEST(TurnRecord, TheFirstDifferingTurnIsToldWithBothSides) {
    const std::vector<Turn> recorded = {turnWith("build", {29, 30, 31}, 0, {"placed 0,0 29 build"}),
                                        turnWith("swap 0,0 1,0", {30, 29, 31}, 180, {"score +180 = 180"}),
                                        turnWith("swap 1,0 2,0", {30, 31, 29}, 240, {"score +60 = 240"})};
    const std::vector<std::string> record = recordOf(recorded);
    // A record made from the very same turns must compare equal, and no value means no difference.
    // The 7 is only the level number that the message quotes.
    EXPECT_EQ(firstDifference(7, record, recorded), std::nullopt);

    // Turn 1 clears differently; turn 2, which differs too, is not reached.
    std::vector<Turn> mine = recorded;
    // Against the record's turn 1 the middle cell holds 35 instead of 29, the score is 120 instead
    // of 180 and the events are others, while the move count stays 10. So the message must list
    // board, score and events, but not moves.
    mine[1] = turnWith("swap 0,0 1,0", {30, 35, 31}, 120, {"score +120 = 120", "cleared 1,0 29 by 0"});
    // 999 occurs nowhere else, so finding it in the message would prove that the comparison went
    // on past turn 1.
    mine[2].score = 999;
    const std::optional<std::string> told = firstDifference(7, record, mine);
    ASSERT_TRUE(told.has_value());
    const std::string& m = *told;
    EXPECT_NE(m.find("level 7, turn 1 of 3 (the bot played: swap 0,0 1,0): board, score, events differ"),
              std::string::npos)
        << m;
    EXPECT_NE(m.find("score: record 180, this build 120"), std::string::npos) << m;
    EXPECT_EQ(m.find("moves:"), std::string::npos) << m;
    // Both boards as grids, the differing cell marked under this build's.
    EXPECT_NE(m.find("    b a c . . . . . .  b g c . . . . . .\n"
                     "                         ^\n"
                     "    . . ."),
              std::string::npos)
        << m;
    EXPECT_NE(m.find("    cleared 1,0 29 by 0\n"), std::string::npos) << m;
    EXPECT_EQ(m.find("999"), std::string::npos) << m;
}

TEST(TurnRecord, AShorterOrLongerPlayIsADifference) {
    const std::vector<Turn> turns = {turnWith("build", {29, 30, 31}, 0, {}),
                                     turnWith("swap 0,0 1,0", {30, 29, 31}, 0, {})};
    const std::vector<std::string> record = recordOf(turns);
    const std::optional<std::string> shorter = firstDifference(3, record, {turns[0]});
    ASSERT_TRUE(shorter.has_value());
    EXPECT_NE(shorter->find("the play took 1 turns, the record 2"), std::string::npos) << *shorter;
    // The other way round: a record of one line against a play of two turns. Both turns are built
    // alike up to the record's end, so only the length can give the difference.
    EXPECT_TRUE(firstDifference(3, {record[0]}, turns).has_value());
}

TEST(TurnRecord, BoardLettersTellEveryKindOfCellApart) {
    struct Case {
        int cell, gid;
        const char* text;
    };
    // In an open cell, 29 to 52 print as the letters from a on: 34 is 5 past 29 and gives f, 52 is
    // 23 past it and gives x. Pairs without a sign of their own, such as a closed cell holding 30,
    // are spelled out as (cell:gid).
    const Case cases[] = {{0, 0, "."},  {1, -1, "-"},    {1, 28, "*"},      {1, 29, "a"},
                          {1, 34, "f"}, {1, 35, "g"},    {1, 41, "m"},      {1, 47, "s"},
                          {1, 52, "x"}, {1, 0, "(1:0)"}, {1, 53, "(1:53)"}, {0, 30, "(0:30)"}};
    for (const Case& c : cases) {
        board::Board b;
        b.setCell({0, 0}, c.cell);
        b.set({0, 0}, c.gid);
        // The text up to the first slash is row 0. It has nine columns, so the cell under test is
        // followed by eight dots.
        EXPECT_EQ(boardText(b).substr(0, boardText(b).find('/')), std::string(c.text) + "........")
            << "cell " << c.cell << ", gid " << c.gid;
    }
}
