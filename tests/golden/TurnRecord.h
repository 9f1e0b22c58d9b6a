// TurnRecord: one turn of a bot's play (what it played and the rest state after it) as the golden record keeps it,
// one short line a turn, and the comparison that names the first differing turn and shows both sides readably.
#pragma once

#include "board/BoardCells.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::golden {

struct Turn {
    std::string played;  // "build", "swap 2,5 3,5", "+5 moves", "brush at 3,4", "idle 11 s", ...
    board::Board board;  // every layer's cells at rest after it
    int score = 0;
    int moves = 0;                    // left
    std::string state;                // "playing", "passed 2 stars", "failed"; " tool 1002" while one is selected
    std::vector<std::string> events;  // the rules' events since the turn before
};

// The board as 9 rows of 9 letters, top row first, rows joined by '/': a-f plain candies, g-l horizontal lines,
// m-r vertical lines, s-x bombs, '*' the colour bomb, '-' emptied, '.' a hole; anything else as "(cell:gid)".
std::string boardText(const board::Board& b);

// A 64-bit FNV-1a hash of a text, as 16 hex digits.
std::string textHash(const std::string& text);

// The turn's record line: "N | played | score S | moves M | state | board ROWS | events COUNT HASH".
std::string recordLine(int turn, const Turn& t);

// The turn in full for reading: its line's head, the board as a grid and every event, one a line.
std::string readableTurn(int turn, const Turn& t);

// The first difference between a level's record and this build's turns, told readably (level, turn, what the bot
// played, which of board / score / moves / state / events differ, both sides); none when they agree.
std::optional<std::string> firstDifference(int level, const std::vector<std::string>& record,
                                           const std::vector<Turn>& turns);

}  // namespace kelvo::golden
