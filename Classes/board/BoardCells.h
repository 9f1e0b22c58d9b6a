// BoardCells: the board's cells: candy kinds, the GID scheme, the board and the cell lists, cell predicates.
#pragma once

#include "board/FixedList.h"
#include "board/TilePostion.h"

#include <array>
#include <cstddef>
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

// A 9 x 9 grid indexed [x][y].
using Grid = std::array<std::array<int, kSize>, kSize>;
// A non-negative random value per call (lrand48 in the game); every use takes a remainder of it.
using RandomSource = std::function<long()>;
using Triple = std::array<TilePostion, 3>;
// Cell lists of the rules, held without heap work; each capacity is the longest list of its kind.
using RunList = FixedList<TilePostion, kSize>;            // one run, or one row or column
using CleanList = FixedList<TilePostion, 2 * kSize - 1>;  // a row run and a column run through one cell
using BoardList = FixedList<TilePostion, kSize * kSize>;  // any set of cells of the board

struct Board {
    Grid cell{};   // 1 playable, 0 hole
    Grid candy{};  // GID per cell
    int firstGid = 29;

    int& at(TilePostion p) { return candy[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)]; }
    int at(TilePostion p) const { return candy[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)]; }
    bool playable(TilePostion p) const {
        return cell[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)] != 0;
    }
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
int randomCandyGid(int firstGid, const RandomSource& rng);
// The same for a value already drawn from the random source: no std::function a candy in a cascade's refills.
inline int randomCandyGid(int firstGid, long drawn) { return firstGid + static_cast<int>(drawn % kColours); }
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
