// LevelEvent: one timed happening of a level's turn, as the level's state reports it to whoever draws the board:
// what changed on the board, what to play and show, in the order it happened and stamped with its game time.
#pragma once

#include "board/TilePostion.h"

#include <array>
#include <string_view>

namespace kelvo {

enum class LevelEventKind {
    Cleared,        // cell lost its candy; value: the cause (0 a run or a cut, 1/2 a line, 3 a bomb, 4 the colour bomb)
    Placed,         // cell shows gid now, for the reason in value (PlacedBecause): any old candy there goes
    Fell,           // the candy of cell falls to `to`, at once
    Swapped,        // cell and `to` exchanged their candies (the grid already has them); they slide in T after T
    SwapRefused,    // cell and `to` slide towards each other and back; nothing changed
    SpecialSetOff,  // the special at cell goes off; value: its kind (1-4)
    Blast,          // a bomb's blast around cell; value: 1 first, 2 second
    ColourSweep,    // the colour bomb removes every candy of base GID value
    Score,          // value: points added; total: the score now
    Moves,          // total: the moves left now; value: the change
    ScorePicture,   // score picture number value (0-3) above cell fades in and out
    Effect,         // the particle effect `file` at cell (place), scaled `scale`, emitting `duration` s, z-order 3
    Sound,          // sound effect value
    Busy,           // the board refuses touches from now on
    BoardFree,      // the last chain found no match: the board takes touches again
    Hint,           // the three cells of `cells` blink
    HintCleared,    // the blinking cells go
    NoMoveNotice,   // the no-move notice comes down; the reshuffle follows 10T later
    NoMoveNoticeGone,
    Outcome,  // the level is over: value stars (0 failed), total the score
};

// Why a candy was placed (the value of a Placed event).
enum PlacedBecause {
    Placed_Build = 0,      // the board as the map left it
    Placed_Refill = 1,     // a new candy after a fall
    Placed_Special = 2,    // a special made by a run, a booster or a reshuffle
    Placed_Brush = 3,      // the brush turned a plain candy into a special
    Placed_Reshuffle = 4,  // a candy drawn anew by the reshuffle
};

// Where on a cell an effect sits.
enum class EffectPlace { Centre, Top };

struct LevelEvent {
    double time = 0;  // game time in seconds
    LevelEventKind kind = LevelEventKind::Sound;
    TilePostion cell{};
    TilePostion to{};
    int gid = 0;
    int value = 0;
    int total = 0;
    std::string_view file{};  // effects: a resource path held in static storage
    EffectPlace place = EffectPlace::Centre;
    float scale = 1;
    float duration = 0;
    std::array<TilePostion, 3> cells{};
};

}  // namespace kelvo
