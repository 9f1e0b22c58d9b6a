// BoardCells: the board's cells: candy kinds, the GID scheme, the board and the cell lists, cell predicates.
#pragma once

#include "board/CellMasks.h"
#include "board/FixedList.h"
#include "board/TilePostion.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelvo {

// Candy kinds; the values are fixed.
enum tagCandyTileType {
    CandyTile_Normal = 0,
    CandyTile_XLine = 1,
    CandyTile_YLine = 2,
    CandyTile_SingleBomb = 3,
    CandyTile_AllBomb = 4,
};

namespace board {

constexpr int kSize = 9;
constexpr int kHole = 0;    // no cell
constexpr int kEmpty = -1;  // playable cell cleared and waiting for a candy
constexpr int kColourBomb = 28;
constexpr int kColours = 6;
constexpr int kCellPoints = 50;  // one cell in design points
constexpr int kCellScore = 60;   // points per removed candy
static_assert(kSize == kGridSize && slotByRule(kEmpty) == kEmptySlot && slotByRule(kHole) == kZeroSlot &&
              slotByRule(kColourBomb) == kBombSlot && kColours == kBombSlot);

// A 9 x 9 grid indexed [x][y].
using Grid = std::array<std::array<int, kSize>, kSize>;
// A non-negative random value per call (lrand48 in the game); every use takes a remainder of it.
using RandomSource = std::function<long()>;
using Triple = std::array<TilePostion, 3>;
// Cell lists of the rules, held without heap work; each capacity is the longest list of its kind.
using RunList = FixedList<TilePostion, kSize>;            // one run, or one row or column
using CleanList = FixedList<TilePostion, 2 * kSize - 1>;  // a row run and a column run through one cell
using BoardList = FixedList<TilePostion, kSize * kSize>;  // any set of cells of the board

// A grid that callers read as a Grid ([x][y], iteration, comparison, conversion) and only Board writes, so the
// masks the board keeps always describe it.
class BoardGrid {
public:
    using Column = std::array<int, kSize>;
    using value_type = Column;
    using const_iterator = Grid::const_iterator;
    using iterator = const_iterator;

    const Column& operator[](std::size_t x) const { return _grid[x]; }
    const Grid& grid() const { return _grid; }
    operator const Grid&() const { return _grid; }
    const_iterator begin() const { return _grid.begin(); }
    const_iterator end() const { return _grid.end(); }
    static constexpr std::size_t size() { return kSize; }

    friend bool operator==(const BoardGrid& a, const BoardGrid& b) { return a._grid == b._grid; }
    friend bool operator==(const BoardGrid& a, const Grid& b) { return a._grid == b; }

private:
    friend struct Board;
    Grid _grid{};
};

// The board's two grids, and one mask a slot (CellMasks.h) of the cells whose value lies in it, plus the mask of
// the playable cells, kept true as cells are set: the searches read whole colours at once without reading the
// cells. Every write goes through set, setCell, fallInColumn, fillEmptied or setGrids.
struct Board {
    BoardGrid cell;   // 1 playable, 0 hole
    BoardGrid candy;  // GID per cell
    int firstGid = 29;

    int at(TilePostion p) const { return candy[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)]; }
    bool playable(TilePostion p) const {
        return cell[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)] != 0;
    }

    // p's candy becomes gid (p inside the grid).
    void set(TilePostion p, int gid) {
        int& v = candy._grid[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)];
        // The bit leaves the old value's slot and joins the new one's; toggled in both, it stays where the two
        // slots are one.
        const CellMask bit = cellBit(p.x, p.y);
        _slots[static_cast<std::size_t>(slotOf(v))] ^= bit;
        _slots[static_cast<std::size_t>(slotOf(gid))] ^= bit;
        v = gid;
    }
    // p's mark becomes mark (0 a hole, anything else playable).
    void setCell(TilePostion p, int mark) {
        cell._grid[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)] = mark;
        const CellMask bit = cellBit(p.x, p.y);
        _playable = mark != 0 ? _playable | bit : _playable & ~bit;
    }
    // Candies of column x fall: the rows of `from` (a mask, row y at bit y) move, in order and bottom first, to
    // as many rows of `to`, each of which is an emptied cell or a row of `from` already moved; then the rows of
    // `from` that took no candy are emptied. onMove(fromRow, toRow) hears each move as it is made. The emptied
    // cells' mask changes once for the column.
    template <class OnMove>
    void fallInColumn(int x, std::uint32_t from, std::uint32_t to, OnMove&& onMove) {
        auto& column = candy._grid[static_cast<std::size_t>(x)];
        const std::uint32_t left = from & ~to;
        _slots[kEmptySlot] ^= columnBits(x, from ^ to);
        while (from != 0) {
            const int s = highestRow(from);
            const int d = highestRow(to);
            const int v = column[static_cast<std::size_t>(s)];
            column[static_cast<std::size_t>(d)] = v;
            _slots[static_cast<std::size_t>(slotOf(v))] ^= columnBits(x, (1U << s) | (1U << d));
            onMove(s, d);
            from ^= 1U << s;
            to ^= 1U << d;
        }
        for (std::uint32_t rows = left; rows != 0; rows &= rows - 1) {
            column[static_cast<std::size_t>(std::countr_zero(rows))] = kEmpty;
        }
    }
    // Every emptied cell takes gidFor()'s value, column by column from the bottom up (refillOrder's order). Each
    // cell's bit joins its new value's slot; the emptied cells' mask changes once a column.
    template <class GidFor>
    void fillEmptied(GidFor&& gidFor) {
        eachColumn(_slots[kEmptySlot], [&](int x, std::uint32_t rows) {
            if (rows == 0) {
                return;
            }
            _slots[kEmptySlot] ^= columnBits(x, rows);
            auto& column = candy._grid[static_cast<std::size_t>(x)];
            do {
                const int y = highestRow(rows);
                rows &= ~(1U << y);
                const int gid = gidFor();
                column[static_cast<std::size_t>(y)] = gid;
                _slots[static_cast<std::size_t>(slotOf(gid))] ^= columnBits(x, 1U << y);
            } while (rows != 0);
        });
    }
    // The cells listed, distinct and all holding values of slot s, are emptied: each of the two masks changes once
    // for them all, not once a cell.
    template <class Cells>
    void emptySlotCells(const Cells& cells, int s) {
        CellMask m = 0;
        for (TilePostion c : cells) {
            candy._grid[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.y)] = kEmpty;
            m |= cellBit(c.x, c.y);
        }
        _slots[static_cast<std::size_t>(s)] ^= m;
        _slots[kEmptySlot] ^= m;
    }
    // Both grids at once.
    void setGrids(const Grid& cells, const Grid& candies);

    // The cells whose value lies in a slot, and the playable cells.
    CellMask slot(int s) const { return _slots[static_cast<std::size_t>(s)]; }
    CellMask playableCells() const { return _playable; }

private:
    // A new board holds 0 in every cell, and no cell is playable.
    std::array<CellMask, kSlots> _slots = [] {
        std::array<CellMask, kSlots> slots{};
        slots[kZeroSlot] = kAllCells;
        return slots;
    }();
    CellMask _playable = 0;
};

// --- GID scheme and predicates ---
// Inline, reckoned rather than searched: every clear asks them of each cell. The four kinds of a colour lie six
// GIDs apart from firstGid on; any other GID (the colour bomb among them) is of the last kind.
inline int candyTileType(int gid, int firstGid) {
    const long long offset = static_cast<long long>(gid) - firstGid;
    if (offset >= 0 && offset < 4 * kColours) {
        return static_cast<int>(offset / kColours);
    }
    return CandyTile_AllBomb;
}
inline int candySingleGid(int gid, int firstGid) {
    const int kind = candyTileType(gid, firstGid);
    return kind == CandyTile_AllBomb ? gid : gid - kColours * kind;
}
// A random plain candy. Any callable that draws as RandomSource does: a refill takes one per cell, so a lambda is
// called as it is rather than through a std::function.
template <class Draw>
int randomCandyGid(int firstGid, const Draw& rng) {
    return firstGid + static_cast<int>(rng() % kColours);
}
// The GIDs a map may place: the colour bomb and the plain, line and bomb candies.
bool isKnownCandyGid(int gid, int firstGid);
// Inline: the searches ask these once a cell.
inline bool isEqual(int a, int b) { return a % kColours == b % kColours; }
inline bool isEqual(int a, int b, int c) { return isEqual(a, b) && isEqual(a, c); }
inline bool isInMap(TilePostion p) { return p.x >= 0 && p.x < kSize && p.y >= 0 && p.y < kSize; }
bool tileIsNotNull(const Board& b, TilePostion p);
bool isEqual(const Board& b, TilePostion p1, TilePostion p2, TilePostion p3);

}  // namespace board
}  // namespace kelvo
