// A bot that plays levels through `kelvo script` and watches each board for a lock: busy too long, or at rest
// with no valid swap and no notice coming.
#pragma once

#include "board/BoardRules.h"
#include "Dump.h"
#include "ScriptSession.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kelvo::reliability {

// The level layer's "board" field of a dump, with the dump's game time.
struct BoardView {
    double t = 0;
    int level = 0;
    int moves = 0;
    int score = 0;
    bool busy = false;
    bool levelOver = false;
    bool notice = false;
    int selectedItem = 0;
    board::Board board;
};

// The board of a dump, or none when no level layer is on screen.
std::optional<BoardView> boardOf(const test::Json& dump);

struct Swap {
    TilePostion a, b;
};
// Every swap of two neighbouring candies that the level would carry out: one that makes a run, or one with the
// colour bomb.
std::vector<Swap> validSwaps(const board::Board& b);

// Judges a level from the boards it shows, one look after another in game time. A board may be busy for at
// most kMostBusy seconds; at rest without a valid swap, the notice must appear within kNoticeWithin seconds and
// the board must move again (a reshuffle) or the level end within kMostBusy seconds.
class LockWatch {
public:
    static constexpr double kMostBusy = 30;
    static constexpr double kNoticeWithin = 5;
    // The fault seen at this look, if any; `hasSwap` says whether the board at rest offers a valid swap.
    std::optional<std::string> look(const BoardView& v, bool hasSwap);

private:
    double busySince_ = -1;
    double stillSince_ = -1;
};

struct LevelReport {
    int level = 0;
    bool ended = false;
    std::string fault;  // empty when the level played to its end without a lock
    int swaps = 0;
    int itemsUsed = 0;
    int notices = 0;
    double gameSeconds = 0;
};

// Plays one level to its end: boosters given before it opens, items (brush, scissors, extra moves) used now
// and then, otherwise random valid swaps. Stops at the first fault, or when the program stops answering.
LevelReport playLevel(test::ScriptSession& kelvo, int level, std::mt19937& rng);

}  // namespace kelvo::reliability
