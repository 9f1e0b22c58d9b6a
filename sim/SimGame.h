// The simulator's view of one level being played: what a bot may ask about the board and the commands it gives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/TilePostion.h"

namespace kelvo::sim {

// One swap of two orthogonally neighbouring cells, as a finger would make it from a to b.
struct Swap {
    TilePostion a;
    TilePostion b;
    friend bool operator==(const Swap&, const Swap&) = default;
};

// A level in play. Copies (clone) are independent: a bot tries a swap on a copy to see what it would score.
class SimGame {
public:
    virtual ~SimGame() = default;
    virtual std::unique_ptr<SimGame> clone() const = 0;

    // Game time in seconds since the level was built.
    virtual double time() const = 0;
    virtual int score() const = 0;
    virtual int movesLeft() const = 0;
    // Playable cells of the board.
    virtual int cells() const = 0;
    // The level has ended (its moves are used up and the board came to rest).
    virtual bool over() const = 0;
    // The board takes a swap now.
    virtual bool free() const = 0;
    virtual int reshuffles() const = 0;
    // Hints the game has shown so far.
    virtual int hints() const = 0;

    // Every swap the board would carry out now (each costs a move), in a fixed order.
    virtual std::vector<Swap> legalSwaps() const = 0;
    // The swap the game's own hint points at, if it shows one.
    virtual std::optional<Swap> hintSwap() const = 0;

    // Where a finger touches a cell, in points of the 480 x 800 screen (origin bottom left).
    virtual std::array<float, 2> cellCentre(TilePostion c) const = 0;

    // From now on the refills are drawn from a random source seeded with seed, not the game's own: a bot tries a
    // swap on a copy reseeded so, and sees only what is on the board, as a player does.
    virtual void reseed(std::uint32_t seed) = 0;
    virtual void swap(const Swap& s) = 0;
    // Runs every step due up to and including time t.
    virtual void advance(double t) = 0;
    // Runs time on, for at most `most` seconds, until the board is free and either offers a swap or has no
    // reshuffle coming, or the level is over.
    virtual void settle(double most) = 0;

    // What s scores on a copy of the game played until the board comes to rest or `most` seconds pass (as
    // playTrial plays it, Policy.h), the copy's refills drawn from trialSeed when one is given. The copy is a
    // clone; a game that copies cheaply makes it in place, without the heap.
    virtual int trialScore(const Swap& s, std::optional<std::uint32_t> trialSeed, double most) const;
};

// Builds a level for play with the game's random source seeded with gameSeed (as the game seeds it from the
// clock's seconds). Returns null when the level cannot be built.
using GameFactory = std::function<std::unique_ptr<SimGame>(int level, std::uint32_t gameSeed)>;

// Runs the board until it is free or the level is over, never beyond `deadline`. True when it got there.
bool runUntilFree(SimGame& game, double deadline);

}  // namespace kelvo::sim
