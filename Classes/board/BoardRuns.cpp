// BoardRuns: run search: the runs through a cell, and the first cell whose runs match.
#include "board/BoardRuns.h"

#include "board/BoardMasks.h"
#include "board/BoardRulesDetail.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace kelvo::board {

using namespace detail;

RunList findSameContinuousTileInX(TilePostion p, const Grid& values) {
    RunList run{p};
    if (!isInMap(p)) {
        return run;
    }
    const int base = valueAt(values, p.x, p.y);
    for (int i = p.x - 1; i >= 0 && joinsRun(base, valueAt(values, i, p.y)); --i) {
        run.emplace_back(i, p.y);
    }
    for (int i = p.x + 1; i < kSize && joinsRun(base, valueAt(values, i, p.y)); ++i) {
        run.emplace_back(i, p.y);
    }
    return run;
}

RunList findSameContinuousTileInY(TilePostion p, const Grid& values) {
    RunList run{p};
    if (!isInMap(p)) {
        return run;
    }
    const int base = valueAt(values, p.x, p.y);
    for (int j = p.y - 1; j >= 0 && joinsRun(base, valueAt(values, p.x, j)); --j) {
        run.emplace_back(p.x, j);
    }
    for (int j = p.y + 1; j < kSize && joinsRun(base, valueAt(values, p.x, j)); ++j) {
        run.emplace_back(p.x, j);
    }
    return run;
}

bool isMatch(std::span<const TilePostion> run, const Grid& values) {
    if (run.size() <= 2) {
        return false;
    }
    return std::any_of(run.begin(), run.end(),
                       [&](TilePostion c) { return isInMap(c) && valueAt(values, c.x, c.y) != kColourBomb; });
}

bool checkIsCanMove(TilePostion p, const Grid& values) {
    if (!isInMap(p)) {
        return false;  // its runs are p alone
    }
    return runsMatch(p, [&](int x, int y) { return valueAt(values, x, y); });
}

namespace {

// The first playable cell whose runs match, cell by cell: for boards holding negative values other than the
// emptied cell, whose runs no mask describes.
std::optional<TilePostion> findCleanTileCellByCell(const Board& b) {
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (b.cell[ix(x)][ix(y)] != 0 && checkIsCanMove({x, y}, b.candy)) {
                return TilePostion{x, y};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<TilePostion> findCleanTile(const Board& b) {
    if (b.slot(kOddSlot) != 0) {
        return findCleanTileCellByCell(b);
    }
    // A cell is in a line of three when three cells of its colour in a row or column take it in; every such cell
    // but the colour bomb is a match (its run holds three or more cells and itself, which is removable).
    // The first cells of the lines, of all colours at once.
    const LineStarts lines(b);
    const CellMask across = lines.across;  // the first of three in a row
    const CellMask down = lines.down;      // the first of three in a column
    const CellMask bomb = b.slot(kBombSlot);
    // The colour bomb in a line may lie in one of bare colour bombs, and a hole's 0 at a playable cell starts a run
    // of the first colour without joining any: the per-cell test decides those, and it is exact.
    const CellMask playable = b.playableCells();
    const CellMask zeros = b.slot(kZeroSlot) & playable;
    // A line's first cell comes before its others in the cell order, so the first of the lines' first cells is the
    // first cell in a line: the answer, when it is playable, needs no per-cell test and no hole's 0 comes first.
    const CellMask starts = across | down;
    if (starts != 0) {
        const CellMask first = starts & (~starts + 1);
        if ((first & playable & ~bomb) != 0 && (zeros & (first - 1)) == 0) {
            return firstCell(first);
        }
    } else if (zeros == 0) {
        return std::nullopt;
    }
    const CellMask inLine = across | at(across, -1, 0) | at(across, -2, 0) | down | at(down, 0, -1) | at(down, 0, -2);
    const CellMask perCell = (bomb & inLine) | zeros;
    for (CellMask candidates = (inLine & playable) | zeros; candidates != 0; candidates &= candidates - 1) {
        const TilePostion p = firstCell(candidates);
        if ((perCell & cellBit(p.x, p.y)) == 0 || checkIsCanMove(p, b.candy)) {
            return p;
        }
    }
    return std::nullopt;
}

}  // namespace kelvo::board
