// BoardRules: the engine-free rules of the board: GID scheme, predicates, run and move search, clearing plans,
// blast and sweep lists, fall and refill order, board geometry (maps are read by LevelMapReader).
#pragma once

#include "FixedList.h"
#include "TilePostion.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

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
constexpr int kHole = 0;        // no cell
constexpr int kEmpty = -1;      // playable cell cleared and waiting for a candy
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
    bool playable(TilePostion p) const
    {
        return cell[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)] != 0;
    }
};

// --- GID scheme and predicates ---
int candyTileType(int gid, int firstGid);
int candySingleGid(int gid, int firstGid);
int randomCandyGid(int firstGid, const RandomSource& rng);
// The GIDs a map may place: the colour bomb and the plain, line and bomb candies.
bool isKnownCandyGid(int gid, int firstGid);
bool isEqual(int a, int b);
bool isEqual(int a, int b, int c);
bool isInMap(TilePostion p);
bool tileIsNotNull(const Board& b, TilePostion p);
bool isEqual(const Board& b, TilePostion p1, TilePostion p2, TilePostion p3);

// --- Runs ---
// The run through p: p first, then its neighbours on the left (above) from nearest to farthest, then those
// on the right (below).
RunList findSameContinuousTileInX(TilePostion p, const Grid& values);
RunList findSameContinuousTileInY(TilePostion p, const Grid& values);
// A run counts as a match when it has more than two cells and at least one of them is not a colour bomb:
// clearing never removes a colour bomb through a run, so a line of bare colour bombs could never be reduced
// and the cascade would find it again on every turn.
bool isMatch(std::span<const TilePostion> run, const Grid& values);
// Whether a run through p is a match, found without building the runs.
bool checkIsCanMove(TilePostion p, const Grid& values);
// Whether swapping the candies at a and b (neighbours) is a move the player may make: both hold a candy, and
// the swapped board has a match at a or b, or one of the two is the colour bomb. The board is not copied.
bool isValidSwap(const Board& b, TilePostion a, TilePostion c);
// Two neighbouring cells, the first to the left of or above the second.
using Swap = std::pair<TilePostion, TilePostion>;
using SwapList = FixedList<Swap, 2 * kSize * (kSize - 1)>;
// Every valid swap (as isValidSwap decides), cell by cell (columns 0..8, rows 0..8 within each), the swap with
// the right neighbour before the one with the neighbour below.
SwapList legalSwaps(const Board& b);
// First playable cell (columns 0..8, rows 0..8 within each) whose runs make a match.
std::optional<TilePostion> findCleanTile(const Board& b);

// --- Clearing ---
// What one clearing step at a start cell does, in order: the cells its runs remove, the caught specials to
// set off (horizontal lines, then vertical lines, then bombs), and the GID left at the start cell.
struct CleanPlan {
    CleanList removed;
    CleanList xLines;
    CleanList yLines;
    CleanList bombs;
    int newGid = 0;  // 0: nothing is left at the start cell
};
CleanPlan planCleanTile(const Board& b, TilePostion p);

// Cells a special's effect may remove: inside the grid, playable, holding a candy, not the colour bomb.
bool isRemovableBySpecial(const Board& b, TilePostion p);
// The row (kind 1) or column (kind 2) a line candy at p sweeps, filtered as above.
RunList lineSweep(const Board& b, TilePostion p, int kind);
// A bomb's first blast: the eight neighbours of the centre; the second: the 3 x 3 square, row by row.
// Unfiltered: cells may lie outside the grid.
using BlastList = FixedList<TilePostion, 9>;
BlastList singleBombFirstBlast(TilePostion centre);
BlastList singleBombSecondBlast(TilePostion centre);
// The colour bomb's sweep: every playable cell whose base GID is target, and the bomb's own cell.
BoardList colourBombSweep(const Board& b, int target, TilePostion bombCell);
// The GID of the special of this kind made from gid (kind 1-3 add 6, 12, 18; kind 4 is the colour bomb);
// none for any other kind.
std::optional<int> specialGid(int gid, int kind);
// A random plain candy cell for a new special: up to 10 random tries (x, then y), then a row-by-row scan.
std::optional<TilePostion> pickPlainCell(const Board& b, const RandomSource& rng);
// Special candies on the playable cells, indexed by kind (1-4; 4 counts colour bombs only).
std::array<int, 5> specialCounts(const Board& b);

// --- Fall and refill ---
struct FallMove {
    TilePostion from;
    TilePostion to;
    friend bool operator==(const FallMove&, const FallMove&) = default;
};
// Lets candies fall into the emptied cells below them, past holes, in place; returns the moves in order.
using FallList = FixedList<FallMove, kSize * kSize>;
FallList fall(Board& b);
// The emptied cells that still need a new candy, column by column from the bottom up.
BoardList refillOrder(const Board& b);

// --- Move search ---
using Window = std::array<std::array<TilePostion, 4>, 4>;
std::optional<Triple> comparePattern(const Board& b, int n, int m, const Window& win);
std::optional<Triple> checkTileCanMove(const Board& b, TilePostion p);
std::optional<Triple> checkAllTileCanMove(const Board& b);

// --- Geometry ---
struct Geometry {
    int width = 0;
    int height = 0;
    int firstColumn = 0;
    int emptyBottomRows = 0;
    float originX = 0;
    float originY = 0;
};
Geometry computeGeometry(const Board& b);
// Lower left corner of a cell in layer points.
std::array<float, 2> tilePoint(const Geometry& g, int x, int y, float sx, float sy);
// The cell under a layer point; may lie outside the grid.
TilePostion tilePostion(const Geometry& g, float px, float py, float sx, float sy);
// On the board's bounding rectangle, edges included.
bool isOnBoard(const Geometry& g, float px, float py, float sx, float sy);
// The cell under a point on the board, or none when it lies outside the grid or is a hole.
std::optional<TilePostion> cellUnder(const Board& b, const Geometry& g, float px, float py, float sx, float sy);

// --- Boards at a level's build ---
// A full 9 x 9 board of random plain candies (the stand-in for a missing or broken map).
Board fullRandomBoard(int firstGid, const RandomSource& rng);
// The board with a random plain candy on each playable cell that has none, drawn row by row from the top left.
Board withRandomCandies(Board b, const RandomSource& rng);

} // namespace board
} // namespace kelvo
