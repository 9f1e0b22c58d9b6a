// BoardRules: the engine-free rules of the board (see BoardRules.h).
#include "BoardRules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kelvo::board {
namespace {

constexpr std::size_t ix(int v)
{
    return static_cast<std::size_t>(v);
}

int valueAt(const Grid& g, int x, int y)
{
    return g[ix(x)][ix(y)];
}

// A neighbour joins a run when it has the base's colour and holds a candy.
bool joinsRun(int base, int v)
{
    return v != kHole && v != kEmpty && isEqual(base, v);
}

} // namespace

int candyTileType(int gid, int firstGid)
{
    for (int kind = CandyTile_Normal; kind <= CandyTile_SingleBomb; ++kind) {
        const int lo = firstGid + kColours * kind;
        if (gid >= lo && gid < lo + kColours) {
            return kind;
        }
    }
    return CandyTile_AllBomb;
}

int candySingleGid(int gid, int firstGid)
{
    const int kind = candyTileType(gid, firstGid);
    if (kind == CandyTile_AllBomb) {
        return gid;
    }
    return gid - kColours * kind;
}

int randomCandyGid(int firstGid, const RandomSource& rng)
{
    return firstGid + static_cast<int>(rng() % kColours);
}

bool isKnownCandyGid(int gid, int firstGid)
{
    return gid == kColourBomb || (gid >= firstGid && gid < firstGid + 4 * kColours);
}

bool isEqual(int a, int b)
{
    return a % kColours == b % kColours;
}

bool isEqual(int a, int b, int c)
{
    return isEqual(a, b) && isEqual(a, c);
}

bool isInMap(TilePostion p)
{
    return p.x >= 0 && p.x < kSize && p.y >= 0 && p.y < kSize;
}

bool tileIsNotNull(const Board& b, TilePostion p)
{
    return isInMap(p) && b.playable(p) && b.at(p) != kEmpty;
}

bool isEqual(const Board& b, TilePostion p1, TilePostion p2, TilePostion p3)
{
    return tileIsNotNull(b, p1) && tileIsNotNull(b, p2) && tileIsNotNull(b, p3) &&
           isEqual(b.at(p1), b.at(p2), b.at(p3));
}

RunList findSameContinuousTileInX(TilePostion p, const Grid& values)
{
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

RunList findSameContinuousTileInY(TilePostion p, const Grid& values)
{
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

bool isMatch(std::span<const TilePostion> run, const Grid& values)
{
    if (run.size() <= 2) {
        return false;
    }
    return std::any_of(run.begin(), run.end(), [&](TilePostion c) {
        return isInMap(c) && valueAt(values, c.x, c.y) != kColourBomb;
    });
}

namespace {

// Whether the run through p along (dx, dy) is a match: the cells findSameContinuousTileIn* would list, tested
// as isMatch tests them, reading each value through value(x, y) and stopping as soon as the answer is known.
template <class Value>
bool runIsMatch(TilePostion p, int dx, int dy, const Value& value)
{
    const int base = value(p.x, p.y);
    int length = 1;
    bool removable = base != kColourBomb;
    for (int x = p.x - dx, y = p.y - dy; x >= 0 && y >= 0; x -= dx, y -= dy) {
        const int v = value(x, y);
        if (!joinsRun(base, v)) {
            break;
        }
        ++length;
        removable = removable || v != kColourBomb;
    }
    for (int x = p.x + dx, y = p.y + dy; x < kSize && y < kSize; x += dx, y += dy) {
        if (length > 2 && removable) {
            return true;
        }
        const int v = value(x, y);
        if (!joinsRun(base, v)) {
            break;
        }
        ++length;
        removable = removable || v != kColourBomb;
    }
    return length > 2 && removable;
}

template <class Value>
bool runsMatch(TilePostion p, const Value& value)
{
    return runIsMatch(p, 1, 0, value) || runIsMatch(p, 0, 1, value);
}

} // namespace

bool checkIsCanMove(TilePostion p, const Grid& values)
{
    if (!isInMap(p)) {
        return false;  // its runs are p alone
    }
    return runsMatch(p, [&](int x, int y) { return valueAt(values, x, y); });
}

bool isValidSwap(const Board& b, TilePostion a, TilePostion c)
{
    if (!isInMap(a) || !isInMap(c)) {
        return false;
    }
    const int ga = b.at(a);
    const int gc = b.at(c);
    if (ga == kHole || ga == kEmpty || gc == kHole || gc == kEmpty) {
        return false;
    }
    if (ga == kColourBomb || gc == kColourBomb) {
        return true;
    }
    // The board as it would be after the swap, read without writing a copy.
    auto swapped = [&](int x, int y) {
        if (x == a.x && y == a.y) {
            return gc;
        }
        if (x == c.x && y == c.y) {
            return ga;
        }
        return valueAt(b.candy, x, y);
    };
    return runsMatch(a, swapped) || runsMatch(c, swapped);
}

namespace {

// A cell's run key: the colour its candy gives a run (0-5), kBareBomb added on the colour bomb (which no run
// removes), or kRunStop where no run of a candy passes (a hole, an emptied cell). legalSwaps reads the board as
// one byte of it per cell, with a border two cells wide of kRunStop so that a scan needs no bounds tests;
// findCleanTile packs the colour parts four bits a cell.
constexpr std::uint8_t kRunStop = 7;
constexpr std::uint8_t kBareBomb = 8;
constexpr std::uint8_t kColourOf = 7;  // mask of the colour part
constexpr int kBorder = 2;
constexpr int kStride = kSize + 2 * kBorder;
constexpr int kAlongX = kStride;  // index step to the next column
constexpr int kAlongY = 1;        // index step to the next row

// A value's key. Negative values other than the emptied cell join no run of a non-negative value, so they stop
// scans too; a search that starts from one leaves it to the per-cell functions.
constexpr std::uint8_t runKey(int v)
{
    const int colour = v % kColours;
    if (v == kHole || v == kEmpty || colour < 0) {
        return kRunStop;
    }
    return static_cast<std::uint8_t>(colour | (v == kColourBomb ? kBareBomb : 0));
}

// The keys of the values boards hold (the emptied cell, holes and GIDs below 64) are looked up, not reckoned.
constexpr int kKeyedValues = 64;
constexpr auto kRunKeyOf = [] {
    std::array<std::uint8_t, kKeyedValues + 1> keys{};
    for (int v = -1; v < kKeyedValues; ++v) {
        keys[static_cast<std::size_t>(v + 1)] = runKey(v);
    }
    return keys;
}();

constexpr auto kColourOfValue = [] {
    std::array<std::uint8_t, kKeyedValues> colours{};
    for (int v = 0; v < kKeyedValues; ++v) {
        colours[ix(v)] = static_cast<std::uint8_t>(v % kColours);
    }
    return colours;
}();

std::uint8_t runKeyOf(int v)
{
    return v >= -1 && v < kKeyedValues ? kRunKeyOf[ix(v + 1)] : runKey(v);
}

struct RunKeys {
    std::array<std::uint8_t, kStride * kStride> keys;

    explicit RunKeys(const Grid& values)
    {
        keys.fill(kRunStop);
        for (int x = 0; x < kSize; ++x) {
            for (int y = 0; y < kSize; ++y) {
                keys[index(x, y)] = runKeyOf(valueAt(values, x, y));
            }
        }
    }
    static std::size_t index(int x, int y) { return ix((x + kBorder) * kStride + y + kBorder); }
};

// Whether a run through the cell at index i of a candy of this colour, one that is not the colour bomb,
// reaches three along the step: two on one side, or one on each. Longer runs need not be walked.
bool makesThree(const RunKeys& k, std::size_t i, int colour, int step)
{
    auto same = [&](int offset) { return (k.keys[ix(static_cast<int>(i) + offset)] & kColourOf) == colour; };
    if (same(-step)) {
        return same(-2 * step) || same(step);
    }
    return same(step) && same(2 * step);
}

} // namespace

SwapList legalSwaps(const Board& b)
{
    RunKeys k(b.candy);
    SwapList swaps;
    auto consider = [&](TilePostion a, TilePostion c, int step) {
        const std::size_t ia = RunKeys::index(a.x, a.y);
        const std::size_t ic = RunKeys::index(c.x, c.y);
        const std::uint8_t ka = k.keys[ia];
        const std::uint8_t kc = k.keys[ic];
        const int ga = b.at(a);
        const int gc = b.at(c);
        if (ga < 0 || gc < 0) {
            if (isValidSwap(b, a, c)) {
                swaps.push_back({a, c});  // a value no key describes as a run's start
            }
            return;
        }
        if (ka == kRunStop || kc == kRunStop) {
            return;
        }
        if (((ka | kc) & kBareBomb) != 0) {
            swaps.push_back({a, c});
            return;
        }
        k.keys[ia] = kc;
        k.keys[ic] = ka;
        const int other = step == kAlongX ? kAlongY : kAlongX;
        const bool valid = makesThree(k, ia, kc, step) || makesThree(k, ia, kc, other) ||
                           makesThree(k, ic, ka, step) || makesThree(k, ic, ka, other);
        k.keys[ia] = ka;
        k.keys[ic] = kc;
        if (valid) {
            swaps.push_back({a, c});
        }
    };
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (x + 1 < kSize) {
                consider({x, y}, {x + 1, y}, kAlongX);
            }
            if (y + 1 < kSize) {
                consider({x, y}, {x, y + 1}, kAlongY);
            }
        }
    }
    return swaps;
}

namespace {

// findCleanTile reads a column as one word of nine 4-bit keys (row y in bits 4y to 4y + 3: the colour of the
// run key, or kRunStop), the rest of the word kRunStop, and finds every cell in a line of three at once.
constexpr std::uint64_t kLow3 = 0x7777777777777777ULL;
constexpr std::uint64_t kHigh = 0x8888888888888888ULL;
constexpr std::uint64_t kRowsHigh = 0x888888888ULL;                 // the high bit of rows 0-8
constexpr std::uint64_t kAllStop = 0x7777777777777777ULL;           // kRunStop in every nibble
constexpr std::uint64_t kPadding = 0x7777777ULL << (4 * kSize);     // kRunStop past row 8

// The high bit of each nibble of d that is zero.
constexpr std::uint64_t zeroNibbles(std::uint64_t d)
{
    return ~(((d & kLow3) + kLow3) | d) & kHigh;
}

// The high bit of each row holding a candy key (not kRunStop).
constexpr std::uint64_t notStop(std::uint64_t column)
{
    return ~zeroNibbles(column ^ kAllStop) & kHigh;
}

} // namespace

std::optional<TilePostion> findCleanTile(const Board& b)
{
    std::array<std::uint64_t, kSize> keys{};
    std::array<std::uint64_t, kSize> playable{};  // high bits of the playable rows
    std::array<std::uint64_t, kSize> recheck{};   // rows in a line that the per-cell test decides (below)
    std::array<std::uint64_t, kSize> odd{};       // rows the per-cell test decides in any case
    for (int x = 0; x < kSize; ++x) {
        std::uint64_t column = kPadding;
        for (int y = 0; y < kSize; ++y) {
            const int v = valueAt(b.candy, x, y);
            const int shift = 4 * y;
            column |= static_cast<std::uint64_t>(runKeyOf(v) & kColourOf) << shift;
            if (b.cell[ix(x)][ix(y)] != 0) {
                playable[ix(x)] |= 8ULL << shift;
                // The colour bomb may lie in a line that holds nothing removable; a hole's 0 or a negative value
                // at a playable cell starts a run its key does not describe.
                if (v == kColourBomb) {
                    recheck[ix(x)] |= 8ULL << shift;
                } else if (v == kHole || v < kEmpty) {
                    odd[ix(x)] |= 8ULL << shift;
                }
            }
        }
        keys[ix(x)] = column;
    }

    // A cell is in a line of three when it lies in a segment of at least three equal keys along its column or
    // row; every cell of such a segment but the colour bomb is a match.
    std::array<std::uint64_t, kSize> inLine{};
    for (int x = 0; x < kSize; ++x) {
        const std::uint64_t k = keys[ix(x)];
        const std::uint64_t next = zeroNibbles(k ^ (k >> 4));  // row y equals row y + 1
        const std::uint64_t starts = next & (next >> 4) & notStop(k);
        inLine[ix(x)] |= starts | starts << 4 | starts << 8;
    }
    for (int x = 0; x + 2 < kSize; ++x) {
        const std::uint64_t starts = zeroNibbles(keys[ix(x)] ^ keys[ix(x + 1)]) &
                                     zeroNibbles(keys[ix(x + 1)] ^ keys[ix(x + 2)]) & notStop(keys[ix(x)]);
        inLine[ix(x)] |= starts;
        inLine[ix(x + 1)] |= starts;
        inLine[ix(x + 2)] |= starts;
    }

    for (int x = 0; x < kSize; ++x) {
        const std::uint64_t perCell = recheck[ix(x)] | odd[ix(x)];
        std::uint64_t candidates = ((inLine[ix(x)] & playable[ix(x)]) | odd[ix(x)]) & kRowsHigh;
        while (candidates != 0) {
            const int bit = std::countr_zero(candidates);
            candidates &= candidates - 1;
            const TilePostion p{x, bit / 4};
            if ((perCell >> bit & 1) == 0 || checkIsCanMove(p, b.candy)) {
                return p;
            }
        }
    }
    return std::nullopt;
}

CleanPlan planCleanTile(const Board& b, TilePostion p)
{
    CleanPlan plan;
    if (!isInMap(p)) {
        return plan;
    }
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
            case CandyTile_XLine: plan.xLines.push_back(c); break;
            case CandyTile_YLine: plan.yLines.push_back(c); break;
            case CandyTile_SingleBomb: plan.bombs.push_back(c); break;
            default: break;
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
    const int b0 = candySingleGid(g0, b.firstGid);
    if (nx >= 3 && ny >= 3) {
        plan.newGid = b0 + 3 * kColours;
    } else if (nx >= 5 || ny >= 5) {
        plan.newGid = kColourBomb;
    } else if (nx == 4) {
        plan.newGid = b0 + kColours;
    } else if (ny == 4) {
        plan.newGid = b0 + 2 * kColours;
    }
    return plan;
}

bool isRemovableBySpecial(const Board& b, TilePostion p)
{
    if (!tileIsNotNull(b, p)) {
        return false;
    }
    const int v = b.at(p);
    return v != kHole && v != kColourBomb;
}

RunList lineSweep(const Board& b, TilePostion p, int kind)
{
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

BlastList singleBombFirstBlast(TilePostion c)
{
    return {{c.x - 1, c.y - 1}, {c.x, c.y - 1}, {c.x + 1, c.y - 1}, {c.x - 1, c.y},
            {c.x + 1, c.y},     {c.x - 1, c.y + 1}, {c.x, c.y + 1}, {c.x + 1, c.y + 1}};
}

BlastList singleBombSecondBlast(TilePostion c)
{
    BlastList cells;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            cells.emplace_back(c.x + dx, c.y + dy);
        }
    }
    return cells;
}

BoardList colourBombSweep(const Board& b, int target, TilePostion bombCell)
{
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

std::optional<int> specialGid(int gid, int kind)
{
    switch (kind) {
    case CandyTile_XLine: return gid + kColours;
    case CandyTile_YLine: return gid + 2 * kColours;
    case CandyTile_SingleBomb: return gid + 3 * kColours;
    case CandyTile_AllBomb: return kColourBomb;
    default: return std::nullopt;
    }
}

std::optional<TilePostion> pickPlainCell(const Board& b, const RandomSource& rng)
{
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

std::array<int, 5> specialCounts(const Board& b)
{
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

FallList fall(Board& b)
{
    FallList moves;
    for (int x = 0; x < kSize; ++x) {
        auto& column = b.candy[ix(x)];
        // Each emptied cell, from the bottom up, takes the nearest candy above it. The rows between a cell and
        // the candy it took hold none, so the next search starts above that candy: one pass per column.
        int above = kSize - 2;
        for (int y = kSize - 1; y >= 1; --y) {
            if (column[ix(y)] != kEmpty) {
                continue;
            }
            int yy = std::min(above, y - 1);
            while (yy >= 0 && (b.cell[ix(x)][ix(yy)] == 0 || column[ix(yy)] == kHole || column[ix(yy)] == kEmpty)) {
                --yy;
            }
            if (yy < 0) {
                break;  // no candy left above: every later search would fail too
            }
            column[ix(y)] = column[ix(yy)];
            column[ix(yy)] = kEmpty;
            moves.push_back({{x, yy}, {x, y}});
            above = yy - 1;
        }
    }
    return moves;
}

BoardList refillOrder(const Board& b)
{
    BoardList cells;
    for (int x = 0; x < kSize; ++x) {
        for (int y = kSize - 1; y >= 0; --y) {
            if (b.candy[ix(x)][ix(y)] == kEmpty) {
                cells.emplace_back(x, y);
            }
        }
    }
    return cells;
}

namespace {

struct Pattern {
    int dr, dc;                   // destination entry
    std::array<int, 6> cells;     // three entries as (r, c) pairs
};

// Window A (3 x 2): horizontal runs made by a vertical step.
constexpr std::array<Pattern, 6> kPatternsA = {{
    {2, 0, {0, 0, 1, 0, 2, 1}},
    {2, 1, {0, 1, 1, 1, 2, 0}},
    {0, 0, {0, 1, 1, 0, 2, 0}},
    {0, 1, {0, 0, 1, 1, 2, 1}},
    {1, 0, {0, 0, 1, 1, 2, 0}},
    {1, 1, {0, 1, 1, 0, 2, 1}},
}};
// Window B (2 x 3): vertical runs made by a horizontal step.
constexpr std::array<Pattern, 6> kPatternsB = {{
    {1, 2, {1, 0, 1, 1, 0, 2}},
    {0, 2, {0, 0, 0, 1, 1, 2}},
    {1, 0, {0, 0, 1, 1, 1, 2}},
    {0, 0, {1, 0, 0, 1, 0, 2}},
    {0, 1, {0, 0, 1, 1, 0, 2}},
    {1, 1, {1, 0, 0, 1, 1, 2}},
}};
// Window C (4 x 1): a row with a gap.
constexpr std::array<Pattern, 2> kPatternsC = {{
    {0, 2, {0, 0, 0, 1, 0, 3}},
    {0, 1, {0, 0, 0, 2, 0, 3}},
}};
// Window D (1 x 4): a column with a gap.
constexpr std::array<Pattern, 2> kPatternsD = {{
    {2, 0, {0, 0, 1, 0, 3, 0}},
    {1, 0, {0, 0, 2, 0, 3, 0}},
}};

template <std::size_t N>
std::optional<Triple> tryPatterns(const Board& b, const std::array<Pattern, N>& patterns, const Window& win)
{
    auto entry = [&](int r, int c) { return win[ix(r)][ix(c)]; };
    for (const Pattern& pt : patterns) {
        const Triple cells{entry(pt.cells[0], pt.cells[1]), entry(pt.cells[2], pt.cells[3]),
                           entry(pt.cells[4], pt.cells[5])};
        if (tileIsNotNull(b, entry(pt.dr, pt.dc)) && isEqual(b, cells[0], cells[1], cells[2])) {
            return cells;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Triple> comparePattern(const Board& b, int n, int m, const Window& win)
{
    if (n == 2 && m == 3) {
        return tryPatterns(b, kPatternsA, win);
    }
    if (n == 3 && m == 2) {
        return tryPatterns(b, kPatternsB, win);
    }
    if (n == 4 && m == 1) {
        return tryPatterns(b, kPatternsC, win);
    }
    if (n == 1 && m == 4) {
        return tryPatterns(b, kPatternsD, win);
    }
    return std::nullopt;
}

namespace {

// The move search reads each cell once into a key: its colour when it holds a candy, kNoCandy otherwise.
constexpr int kNoCandy = kColours;
using Keys = std::array<std::array<int, kSize>, kSize>;

Keys keysOf(const Board& b)
{
    Keys keys;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            const int v = valueAt(b.candy, x, y);
            const int colour = v >= 0 && v < kKeyedValues ? kColourOfValue[ix(v)] : v % kColours;
            keys[ix(x)][ix(y)] = b.cell[ix(x)][ix(y)] != 0 && v != kEmpty ? colour : kNoCandy;
        }
    }
    return keys;
}

// A pattern as cell offsets from the window's anchor: the destination, then the three cells.
struct Offsets {
    std::array<int, 2> dest;
    std::array<int, 6> cells;
};

// In the windows of four in a line (C and D) entry (r, c) is the cell c to the right of the anchor and r below
// it; in the others (A and B) it is the cell r to the right and c below.
template <std::size_t N>
constexpr std::array<Offsets, N> offsetsOf(const std::array<Pattern, N>& patterns, bool lineWindow)
{
    auto cell = [lineWindow](int r, int c) {
        return lineWindow ? std::array<int, 2>{c, r} : std::array<int, 2>{r, c};
    };
    std::array<Offsets, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const Pattern& pt = patterns[i];
        out[i].dest = cell(pt.dr, pt.dc);
        for (std::size_t k = 0; k < 3; ++k) {
            const std::array<int, 2> o = cell(pt.cells[2 * k], pt.cells[2 * k + 1]);
            out[i].cells[2 * k] = o[0];
            out[i].cells[2 * k + 1] = o[1];
        }
    }
    return out;
}

constexpr auto kOffsetsA = offsetsOf(kPatternsA, false);
constexpr auto kOffsetsB = offsetsOf(kPatternsB, false);
constexpr auto kOffsetsC = offsetsOf(kPatternsC, true);
constexpr auto kOffsetsD = offsetsOf(kPatternsD, true);

// The first pattern of the set whose destination holds a candy and whose three cells share a colour. The
// window lies inside the grid (the caller checks its anchor).
template <std::size_t N>
std::optional<Triple> tryOffsets(const Keys& keys, int x, int y, const std::array<Offsets, N>& set)
{
    auto key = [&](int dx, int dy) { return keys[ix(x + dx)][ix(y + dy)]; };
    for (const Offsets& o : set) {
        const int k0 = key(o.cells[0], o.cells[1]);
        if (k0 == kNoCandy || key(o.dest[0], o.dest[1]) == kNoCandy || key(o.cells[2], o.cells[3]) != k0 ||
            key(o.cells[4], o.cells[5]) != k0) {
            continue;
        }
        return Triple{TilePostion{x + o.cells[0], y + o.cells[1]}, TilePostion{x + o.cells[2], y + o.cells[3]},
                      TilePostion{x + o.cells[4], y + o.cells[5]}};
    }
    return std::nullopt;
}

// The windows anchored at (x, y) in order: 3 x 2, 2 x 3, the row of four, the column of four. A window that
// would reach past the grid is not tried.
std::optional<Triple> searchAt(const Keys& keys, int x, int y)
{
    if (x <= 6 && y <= 7) {
        if (auto t = tryOffsets(keys, x, y, kOffsetsA)) {
            return t;
        }
    }
    if (x <= 7 && y <= 6) {
        if (auto t = tryOffsets(keys, x, y, kOffsetsB)) {
            return t;
        }
    }
    if (x <= 5) {
        if (auto t = tryOffsets(keys, x, y, kOffsetsC)) {
            return t;
        }
    }
    if (y <= 5) {
        if (auto t = tryOffsets(keys, x, y, kOffsetsD)) {
            return t;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Triple> checkTileCanMove(const Board& b, TilePostion p)
{
    // Every pattern of a window anchored outside the grid has a cell outside it, so none can match there.
    if (!isInMap(p)) {
        return std::nullopt;
    }
    return searchAt(keysOf(b), p.x, p.y);
}

std::optional<Triple> checkAllTileCanMove(const Board& b)
{
    const Keys keys = keysOf(b);
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (b.cell[ix(x)][ix(y)] != 0) {
                if (auto t = searchAt(keys, x, y)) {
                    return t;
                }
            }
        }
    }
    return std::nullopt;
}

Geometry computeGeometry(const Board& b)
{
    Geometry g;
    int lowestRow = -1;
    bool anyColumn = false;
    for (int y = 0; y < kSize; ++y) {
        int lo = -1;
        int hi = -1;
        for (int x = 0; x < kSize; ++x) {
            if (b.candy[ix(x)][ix(y)] != 0) {
                if (lo < 0) {
                    lo = x;
                }
                hi = x;
            }
        }
        if (lo >= 0) {
            g.width = std::max(g.width, hi - lo + 1);
            lowestRow = y;
        }
    }
    for (int x = 0; x < kSize; ++x) {
        int lo = -1;
        int hi = -1;
        for (int y = 0; y < kSize; ++y) {
            if (b.candy[ix(x)][ix(y)] != 0) {
                if (lo < 0) {
                    lo = y;
                }
                hi = y;
            }
        }
        if (lo >= 0) {
            g.height = std::max(g.height, hi - lo + 1);
            if (!anyColumn) {
                g.firstColumn = x;
                anyColumn = true;
            }
        }
    }
    g.emptyBottomRows = lowestRow < 0 ? 0 : (kSize - 1) - lowestRow;
    g.originX = static_cast<float>((480 - kCellPoints * g.width) / 2);
    g.originY = static_cast<float>((800 - kCellPoints * g.height) / 2);
    return g;
}

std::array<float, 2> tilePoint(const Geometry& g, int x, int y, float sx, float sy)
{
    const float px = (g.originX + static_cast<float>(kCellPoints * (x - g.firstColumn))) * sx;
    const float py = (g.originY + static_cast<float>(kCellPoints * ((kSize - 1 - y) - g.emptyBottomRows))) * sy;
    return {px, py};
}

TilePostion tilePostion(const Geometry& g, float px, float py, float sx, float sy)
{
    const float cx = std::trunc((px - g.originX * sx) / (static_cast<float>(kCellPoints) * sx));
    const float cy = std::trunc((py - g.originY * sy) / (static_cast<float>(kCellPoints) * sy));
    return TilePostion(cx + static_cast<float>(g.firstColumn),
                       static_cast<float>(kSize - 1) - (cy + static_cast<float>(g.emptyBottomRows)));
}

bool isOnBoard(const Geometry& g, float px, float py, float sx, float sy)
{
    const float right = (g.originX + static_cast<float>(kCellPoints * g.width)) * sx;
    const float top = (g.originY + static_cast<float>(kCellPoints * g.height)) * sy;
    return px >= g.originX * sx && px <= right && py >= g.originY * sy && py <= top;
}

std::optional<TilePostion> cellUnder(const Board& b, const Geometry& g, float px, float py, float sx, float sy)
{
    const TilePostion c = tilePostion(g, px, py, sx, sy);
    if (!isInMap(c) || !b.playable(c)) {
        return std::nullopt;
    }
    return c;
}

Board fullRandomBoard(int firstGid, const RandomSource& rng)
{
    Board b;
    b.firstGid = firstGid;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            b.cell[ix(x)][ix(y)] = 1;
            b.candy[ix(x)][ix(y)] = randomCandyGid(firstGid, rng);
        }
    }
    return b;
}

Board withRandomCandies(Board b, const RandomSource& rng)
{
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (b.cell[ix(x)][ix(y)] != 0 && b.candy[ix(x)][ix(y)] == 0) {
                b.candy[ix(x)][ix(y)] = randomCandyGid(b.firstGid, rng);
            }
        }
    }
    return b;
}

} // namespace kelvo::board
