// LevelEvent: one timed happening of a level's turn, as the level's state reports it to whoever draws the board:
// what changed on the board and what was spent, in the order it happened and stamped with its game time. An event
// names what happened and any random variant drawn for it; how that looks and sounds is the view's choice.
#pragma once

#include "board/TilePostion.h"

#include <array>

namespace kelvo {

enum class LevelEventKind {
    Cleared,        // cell lost its candy gid; value: the cause (0 a run or a cut, 1/2 a line, 3 a bomb, 4 the
                    // colour bomb); variant: the score picture drawn (0-3)
    Placed,         // cell shows gid now, for the reason in value (PlacedBecause): any old candy there goes
    Fell,           // the candy of cell falls to `to`, at once
    Swapped,        // cell and `to` exchanged their candies (the grid already has them); they slide in T after T;
                    // value: 1 when one of them is the colour bomb (it goes off next), else 0 (the runs are looked
                    // for next)
    SwapRefused,    // cell and `to` slide towards each other and back; nothing changed
    SpecialSetOff,  // the special at cell goes off; value: its kind (1-4); variant: a line's look drawn (0-5)
    Blast,          // a bomb's blast around cell; value: 1 first, 2 second
    ColourSweep,    // the colour bomb removes every candy of base GID value
    CascadeRun,     // the cascade found a run through cell: it clears T later
    Score,          // value: points added; total: the score now
    Moves,          // total: the moves left now; value: the change
    Busy,           // the board refuses touches from now on
    BoardFree,      // the last chain found no match: the board takes touches again
    Hint,           // the three cells of `cells` blink
    HintCleared,    // the blinking cells go
    NoMoveNotice,   // the no-move notice comes down; the reshuffle follows 10T later
    NoMoveNoticeGone,
    Outcome,      // the level is over: value stars (0 failed), total the score
    ItemPressed,  // an item button (value: its item) was taken
    ToolChosen,   // the tool of item value is selected now (0: none)
    ItemSpent,    // count units of item value were used; total: how many are left
    ItemOffered,  // none of item value is held: the player is offered it
    Continued,    // the failed level goes on with more moves
};

// Why a candy was placed (the value of a Placed event).
enum PlacedBecause {
    Placed_Build = 0,      // the board as the map left it
    Placed_Refill = 1,     // a new candy after a fall
    Placed_Special = 2,    // a special made by a run, a booster or a reshuffle
    Placed_Brush = 3,      // the brush turned a plain candy into a special
    Placed_Reshuffle = 4,  // a candy drawn anew by the reshuffle
};

struct LevelEvent {
    double time = 0;  // game time in seconds
    LevelEventKind kind = LevelEventKind::Busy;
    TilePostion cell{};
    TilePostion to{};
    int gid = 0;
    int value = 0;
    int total = 0;
    int variant = 0;  // a random variant drawn for the event's look
    int count = 0;
    std::array<TilePostion, 3> cells{};
};

}  // namespace kelvo
