// BoardClearing: the clearing plan of a start cell, line sweeps, bomb blasts, colour bomb sweeps and new specials.
#include "board/BoardClearing.h"

#include "board/BoardRuns.h"
#include "board/BoardRulesDetail.h"

#include <bit>
#include <cstdint>
#include <optional>

namespace kelvo::board {

using namespace detail;

namespace {

// The special a start cell's runs earn (0: none), given the cells each run holds (0 for a run that is no match)
// and, of those, how many clearing takes (all but the colour bombs). A run earns a special only when clearing takes
// at least three candies from it. The colour bombs a run holds stay where they are, so a run of four that is three
// colour bombs and the start cell would earn its line candy again at the same cell on every turn of the loop, which
// then never finds the board still.
[[gnu::always_inline]] inline int earnedGid(const Board& b, int g0, std::size_t nx, std::size_t takenX, std::size_t ny,
                                            std::size_t takenY) {
    const std::size_t ex = nx > 2 && takenX >= 3 ? nx : 0;
    const std::size_t ey = ny > 2 && takenY >= 3 ? ny : 0;
    // Most clears are a run of three, which earns nothing: the start cell's plain candy is reckoned only for a
    // special.
    if (ex <= 3 && ey <= 3 && (ex == 0 || ey == 0)) {
        return 0;
    }
    const int b0 = candySingleGid(g0, b.firstGid);
    if (ex >= 3 && ey >= 3) {
        return b0 + 3 * kColours;
    }
    if (ex >= 5 || ey >= 5) {
        return kColourBomb;
    }
    if (ex == 4) {
        return b0 + kColours;
    }
    return b0 + 2 * kColours;  // ey == 4
}

// The plan read cell by cell, for boards holding values the masks leave out, into an empty plan. Out of line:
// its runs are lists on the stack, which take a stack guard that the common path then does without.
[[gnu::noinline]] void planByCells(const Board& b, TilePostion p, CleanPlan& plan) {
    const RunList rx = findSameContinuousTileInX(p, b.candy);
    const RunList ry = findSameContinuousTileInY(p, b.candy);
    const std::size_t nx = rx.size();
    const std::size_t ny = ry.size();
    const int g0 = b.at(p);

    // The two runs share only the start cell: once the row run has taken it, the column run passes over it.
    auto clearRun = [&](const RunList& run, bool startTaken) {
        for (TilePostion c : run) {
            const int v = b.at(c);
            if ((startTaken && c == p) || v == kHole || v == kEmpty || v == kColourBomb) {
                continue;  // no candy left there, or the colour bomb, which a run never removes
            }
            switch (candyTileType(v, b.firstGid)) {
            case CandyTile_XLine:
                plan.xLines.push_back(c);
                break;
            case CandyTile_YLine:
                plan.yLines.push_back(c);
                break;
            case CandyTile_SingleBomb:
                plan.bombs.push_back(c);
                break;
            default:
                break;
            }
            plan.removed.push_back(c);
        }
    };
    if (nx > 2) {
        clearRun(rx, false);
    }
    if (ny > 2) {
        clearRun(ry, nx > 2);
    }

    // A start cell holding the colour bomb keeps it: the bomb was not removed, so writing a special over it
    // would leave its picture without a matching GID.
    if (g0 == kColourBomb || g0 == kHole || g0 == kEmpty) {
        return;
    }
    auto clears = [&](const RunList& run) {
        std::size_t n = 0;
        for (TilePostion c : run) {
            n += b.at(c) != kColourBomb;
        }
        return n;
    };
    plan.newGid = earnedGid(b, g0, nx, nx > 2 ? clears(rx) : 0, ny, ny > 2 ? clears(ry) : 0);
}

// The masks' first five columns, which a 64-bit word holds.
constexpr int kFirstColumns = 5;

// Row y of a word of five columns laid out as the masks are (CellMasks.h), cell x at bit x: the five cells' bits,
// twelve apart, are gathered by one product, whose terms all fall on bits of their own, so nothing carries.
inline std::uint32_t rowOfWord(std::uint64_t word, int y) {
    constexpr std::uint64_t kCells = 0x0001001001001001ULL;  // bits 0, 12, 24, 36, 48
    constexpr std::uint64_t kGather = (1ULL << 59) | (1ULL << 48) | (1ULL << 37) | (1ULL << 26) | (1ULL << 15);
    return static_cast<std::uint32_t>((((word >> y) & kCells) * kGather) >> 59);
}

// The plan of a start cell holding a candy of colour slot (or the colour bomb), the board's runs read from its
// kept masks, into an empty plan.
void planByMasks(const Board& b, TilePostion p, int g0, int slot, CleanPlan& plan) {
    // The cells that join the start cell's runs: those of its colour, the colour bombs among them, read from the
    // kept masks. None of them is a hole or emptied, and the start cell is one. The masks are read as two words
    // laid out alike: the low half holds columns 0-4, the word from bit 60 on columns 5-8 (and clear bits above).
    const int colour = slot == kBombSlot ? kColourBomb % kColours : slot;
    const CellMask joins = b.slot(colour) | (colour == kColourBomb % kColours ? b.slot(kBombSlot) : 0);
    const auto low = static_cast<std::uint64_t>(joins);
    const auto high = static_cast<std::uint64_t>(joins >> (kFirstColumns * kMaskStride));
    // The start cell's row (cell x at bit x) and column (row y at bit y).
    const std::uint32_t row = rowOfWord(low, p.y) | rowOfWord(high, p.y) << kFirstColumns;
    const std::uint32_t column =
        static_cast<std::uint32_t>(p.x < kFirstColumns ? low >> (kMaskStride * p.x)
                                                       : high >> (kMaskStride * (p.x - kFirstColumns))) &
        0x1ffU;
    // Each run reaches, either way, to the first cell that does not join (a row's or column's bits past the
    // grid never join).
    auto reachBefore = [](std::uint32_t line, int at) {
        const std::uint32_t gaps = ~line & ((1U << at) - 1);
        return gaps == 0 ? at : at - 1 - highestRow(gaps);
    };
    auto reachAfter = [](std::uint32_t line, int at) { return std::countr_zero(~line >> (at + 1)); };
    const int left = reachBefore(row, p.x), right = reachAfter(row, p.x);
    const int up = reachBefore(column, p.y), down = reachAfter(column, p.y);
    const std::size_t nx = static_cast<std::size_t>(1 + left + right);
    const std::size_t ny = static_cast<std::size_t>(1 + up + down);
    if (nx <= 2 && ny <= 2) {
        return;  // no run: nothing is cleared or earned (one of a swap's two cells, most often)
    }

    // Each cell a run clears goes to the plan in the runs' order; a colour bomb stays, and is counted. The cells
    // cleared are all of the start cell's colour slot (the colour bombs, in a slot of their own, stay).
    std::size_t bombs = 0;
    auto clear = [&](int x, int y) {
        const int v = valueAt(b.candy, x, y);
        if (static_cast<unsigned>(v - b.firstGid) >= static_cast<unsigned>(kColours)) {  // not a plain candy
            if (v == kColourBomb) {
                ++bombs;
                return;
            }
            switch (candyTileType(v, b.firstGid)) {
            case CandyTile_XLine:
                plan.xLines.emplace_back(x, y);
                break;
            case CandyTile_YLine:
                plan.yLines.emplace_back(x, y);
                break;
            case CandyTile_SingleBomb:
                plan.bombs.emplace_back(x, y);
                break;
            default:
                break;
            }
        }
        plan.removed.emplace_back(x, y);
    };
    // A run's cells past the start cell, as runs list them: those before it nearest first, then those after it.
    auto clearArms = [&](int dx, int dy, int before, int after) {
        for (int k = 1; k <= before; ++k) {
            clear(p.x - k * dx, p.y - k * dy);
        }
        for (int k = 1; k <= after; ++k) {
            clear(p.x + k * dx, p.y + k * dy);
        }
    };
    // The two runs share only the start cell: the row run takes it first, and the column run passes over it (a
    // colour bomb there still counts in both).
    const bool startBomb = g0 == kColourBomb;
    std::size_t takenX = 0;
    if (nx > 2) {
        clear(p.x, p.y);
        clearArms(1, 0, left, right);
        takenX = nx - bombs;
    }
    std::size_t takenY = 0;
    if (ny > 2) {
        bombs = 0;
        if (nx > 2) {
            bombs = startBomb ? 1 : 0;
        } else {
            clear(p.x, p.y);
        }
        clearArms(0, 1, up, down);
        takenY = ny - bombs;
    }
    plan.removedSlot = colour;
    // A start cell holding the colour bomb keeps it: the bomb was not removed, so writing a special over it
    // would leave its picture without a matching GID.
    if (!startBomb) {
        plan.newGid = earnedGid(b, g0, nx, takenX, ny, takenY);
    }
}

}  // namespace

CleanPlan planCleanTile(const Board& b, TilePostion p) {
    // One plan, filled in place and returned as the result itself: returning another call's plan puts a copy
    // of it on the stack, with a stack guard, on every call.
    CleanPlan plan;
    if (!isInMap(p)) {
        return plan;
    }
    const int g0 = b.at(p);
    const int slot = slotOf(g0);
    if (slot > kBombSlot || b.slot(kOddSlot) != 0) {
        planByCells(b, p, plan);
    } else {
        planByMasks(b, p, g0, slot, plan);
    }
    return plan;
}

bool isRemovableBySpecial(const Board& b, TilePostion p) {
    if (!tileIsNotNull(b, p)) {
        return false;
    }
    const int v = b.at(p);
    return v != kHole && v != kColourBomb;
}

RunList lineSweep(const Board& b, TilePostion p, int kind) {
    RunList cells;
    if (!isInMap(p) || (kind != CandyTile_XLine && kind != CandyTile_YLine)) {
        return cells;
    }
    for (int i = 0; i < kSize; ++i) {
        const TilePostion c = kind == CandyTile_XLine ? TilePostion{i, p.y} : TilePostion{p.x, i};
        if (isRemovableBySpecial(b, c)) {
            cells.push_back(c);
        }
    }
    return cells;
}

BlastList singleBombFirstBlast(TilePostion c) {
    return {{c.x - 1, c.y - 1}, {c.x, c.y - 1},     {c.x + 1, c.y - 1}, {c.x - 1, c.y},
            {c.x + 1, c.y},     {c.x - 1, c.y + 1}, {c.x, c.y + 1},     {c.x + 1, c.y + 1}};
}

BlastList singleBombSecondBlast(TilePostion c) {
    BlastList cells;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            cells.emplace_back(c.x + dx, c.y + dy);
        }
    }
    return cells;
}

BoardList colourBombSweep(const Board& b, int target, TilePostion bombCell) {
    BoardList cells;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            const TilePostion c{x, y};
            const int v = b.at(c);
            if (!b.playable(c) || v == kHole || v == kEmpty) {
                continue;
            }
            if (candySingleGid(v, b.firstGid) == target || (v == kColourBomb && c == bombCell)) {
                cells.push_back(c);
            }
        }
    }
    return cells;
}

std::optional<int> specialGid(int gid, int kind) {
    switch (kind) {
    case CandyTile_XLine:
        return gid + kColours;
    case CandyTile_YLine:
        return gid + 2 * kColours;
    case CandyTile_SingleBomb:
        return gid + 3 * kColours;
    case CandyTile_AllBomb:
        return kColourBomb;
    default:
        return std::nullopt;
    }
}

std::optional<TilePostion> pickPlainCell(const Board& b, const RandomSource& rng) {
    auto plain = [&](TilePostion c) {
        const int v = b.at(c);
        return b.playable(c) && v != kHole && v != kEmpty && candyTileType(v, b.firstGid) == CandyTile_Normal;
    };
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int x = static_cast<int>(rng() % kSize);
        const int y = static_cast<int>(rng() % kSize);
        if (plain({x, y})) {
            return TilePostion{x, y};
        }
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (plain({x, y})) {
                return TilePostion{x, y};
            }
        }
    }
    return std::nullopt;
}

std::array<int, 5> specialCounts(const Board& b) {
    std::array<int, 5> counts{};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const TilePostion c{x, y};
            const int v = b.at(c);
            if (!b.playable(c) || v == kHole || v == kEmpty) {
                continue;  // an emptied cell is no colour bomb, although its kind reads 4
            }
            const int kind = candyTileType(v, b.firstGid);
            if (kind != CandyTile_Normal && (kind != CandyTile_AllBomb || v == kColourBomb)) {
                ++counts[ix(kind)];
            }
        }
    }
    return counts;
}

}  // namespace kelvo::board
