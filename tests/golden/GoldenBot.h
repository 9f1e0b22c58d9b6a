// GoldenBot: plays one level through a `kelvo script` child process with a seeded bot and keeps every turn.
#pragma once

#include "board/BoardRules.h"

#include "Dump.h"
#include "TurnRecord.h"

#include <string>
#include <vector>

namespace kelvo::golden {

// The grids of a dump's "board" (test::boardOf) or of a `play` answer as a board; a cell's centre as a script's
// "X Y".
board::Board gridsOf(const test::Json& b);
std::string point(const board::Geometry& g, TilePostion p);

// How a level is played: its clock, the bot's seed, and whether boosters and items are used.
struct PlayPlan {
    int level = 1;
    std::string clock;
    unsigned seed = 1;
    bool boosters = false;  // a line booster and a colour bomb booster before the level
    bool items = false;     // +5 moves, the brush and the scissors during the level
    bool idle = false;      // before every fifth swap the bot waits 11 s, so the hint comes
};

// The plan of level n: fixed clocks, boosters on every tenth level from 3, items on every seventh, idle spells
// on every fourth from 1.
PlayPlan planFor(int level);

// Plays the plan to the level's end (or a cap on swaps and looks) through the `play` command, and returns the
// turns: the build first, then one for each swap, tool, item and idle spell, each with the rest state after it.
// `error` is set when the program could not be run or ended early.
std::vector<Turn> play(const PlayPlan& plan, std::string& error);

}  // namespace kelvo::golden
