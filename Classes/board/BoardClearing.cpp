// BoardClearing: the clearing plan of a start cell, line sweeps, bomb blasts, colour bomb sweeps and new specials.
#include "board/BoardClearing.h"

#include "board/BoardRuns.h"
#include "board/BoardRulesDetail.h"

#include <optional>

namespace kelvo::board {

using namespace detail;

namespace {

// The run through p along (dx, dy) in the order findSameContinuousTileIn* give it, the cells that join it read
// from one mask.
RunList runIn(CellMask joins, TilePostion p, int dx, int dy) {
    RunList run{p};
    for (int x = p.x - dx, y = p.y - dy; x >= 0 && y >= 0 && (joins & cellBit(x, y)) != 0; x -= dx, y -= dy) {
        run.emplace_back(x, y);
    }
    for (int x = p.x + dx, y = p.y + dy; x < kSize && y < kSize && (joins & cellBit(x, y)) != 0; x += dx, y += dy) {
        run.emplace_back(x, y);
    }
    return run;
}

// The cells that join a run of the candy at p: those of its colour (the colour bomb's among them), read from the
// kept masks; none when the cell holds no candy or the board holds values the masks leave out.
std::optional<CellMask> runCells(const Board& b, int g) {
    const int slot = slotOf(g);
    if (slot > kBombSlot || b.slot(kOddSlot) != 0) {
        return std::nullopt;
    }
    const int colour = slot == kBombSlot ? kColourBomb % kColours : slot;
    return b.slot(colour) | (colour == kColourBomb % kColours ? b.slot(kBombSlot) : 0);
}

}  // namespace

CleanPlan planCleanTile(const Board& b, TilePostion p) {
    CleanPlan plan;
    if (!isInMap(p)) {
        return plan;
    }
    const std::optional<CellMask> joins = runCells(b, b.at(p));
    const RunList rx = joins ? runIn(*joins, p, 1, 0) : findSameContinuousTileInX(p, b.candy);
    const RunList ry = joins ? runIn(*joins, p, 0, 1) : findSameContinuousTileInY(p, b.candy);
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
        return plan;
    }
    // A run earns a special only when clearing takes at least three candies from it. The colour bombs a run
    // holds stay where they are, so a run of four that is three colour bombs and the start cell would earn its
    // line candy again at the same cell on every turn of the loop, which then never finds the board still.
    auto clears = [&](const RunList& run) {
        std::size_t n = 0;
        for (TilePostion c : run) {
            n += b.at(c) != kColourBomb;
        }
        return n;
    };
    const std::size_t ex = nx > 2 && clears(rx) >= 3 ? nx : 0;
    const std::size_t ey = ny > 2 && clears(ry) >= 3 ? ny : 0;
    const int b0 = candySingleGid(g0, b.firstGid);
    if (ex >= 3 && ey >= 3) {
        plan.newGid = b0 + 3 * kColours;
    } else if (ex >= 5 || ey >= 5) {
        plan.newGid = kColourBomb;
    } else if (ex == 4) {
        plan.newGid = b0 + kColours;
    } else if (ey == 4) {
        plan.newGid = b0 + 2 * kColours;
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
