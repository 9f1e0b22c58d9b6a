// BoardRules: the engine-free rules of the board (see BoardRules.h).
#include "BoardRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvo::board {
namespace {

std::size_t ix(int v)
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

TileList findSameContinuousTileInX(TilePostion p, const Grid& values)
{
    TileList run{p};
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

TileList findSameContinuousTileInY(TilePostion p, const Grid& values)
{
    TileList run{p};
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

bool isMatch(const TileList& run, const Grid& values)
{
    if (run.size() <= 2) {
        return false;
    }
    return std::any_of(run.begin(), run.end(), [&](TilePostion c) {
        return isInMap(c) && valueAt(values, c.x, c.y) != kColourBomb;
    });
}

bool checkIsCanMove(TilePostion p, const Grid& values)
{
    return isMatch(findSameContinuousTileInX(p, values), values) ||
           isMatch(findSameContinuousTileInY(p, values), values);
}

std::optional<TilePostion> findCleanTile(const Board& b)
{
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (b.playable({x, y}) && checkIsCanMove({x, y}, b.candy)) {
                return TilePostion{x, y};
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
    Board work = b;
    const TileList rx = findSameContinuousTileInX(p, b.candy);
    const TileList ry = findSameContinuousTileInY(p, b.candy);
    const std::size_t nx = rx.size();
    const std::size_t ny = ry.size();
    const int g0 = b.at(p);

    auto clearRun = [&](const TileList& run) {
        for (TilePostion c : run) {
            const int v = work.at(c);
            if (v == kHole || v == kEmpty || v == kColourBomb) {
                continue;  // no candy left there, or the colour bomb, which a run never removes
            }
            switch (candyTileType(v, b.firstGid)) {
            case CandyTile_XLine: plan.xLines.push_back(c); break;
            case CandyTile_YLine: plan.yLines.push_back(c); break;
            case CandyTile_SingleBomb: plan.bombs.push_back(c); break;
            default: break;
            }
            plan.removed.push_back(c);
            work.at(c) = kEmpty;
        }
    };
    if (nx > 2) {
        clearRun(rx);
    }
    if (ny > 2) {
        clearRun(ry);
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

TileList lineSweep(const Board& b, TilePostion p, int kind)
{
    TileList cells;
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

TileList singleBombFirstBlast(TilePostion c)
{
    return {{c.x - 1, c.y - 1}, {c.x, c.y - 1}, {c.x + 1, c.y - 1}, {c.x - 1, c.y},
            {c.x + 1, c.y},     {c.x - 1, c.y + 1}, {c.x, c.y + 1}, {c.x + 1, c.y + 1}};
}

TileList singleBombSecondBlast(TilePostion c)
{
    TileList cells;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            cells.emplace_back(c.x + dx, c.y + dy);
        }
    }
    return cells;
}

TileList colourBombSweep(const Board& b, int target, TilePostion bombCell)
{
    TileList cells;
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

std::vector<FallMove> fall(Board& b)
{
    std::vector<FallMove> moves;
    for (int x = 0; x < kSize; ++x) {
        for (int y = kSize - 1; y >= 1; --y) {
            if (b.candy[ix(x)][ix(y)] != kEmpty) {
                continue;
            }
            for (int yy = y - 1; yy >= 0; --yy) {
                const int v = b.candy[ix(x)][ix(yy)];
                if (b.cell[ix(x)][ix(yy)] != 0 && v != kHole && v != kEmpty) {
                    b.candy[ix(x)][ix(y)] = v;
                    b.candy[ix(x)][ix(yy)] = kEmpty;
                    moves.push_back({{x, yy}, {x, y}});
                    break;
                }
            }
        }
    }
    return moves;
}

TileList refillOrder(const Board& b)
{
    TileList cells;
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

std::optional<Triple> checkTileCanMove(const Board& b, TilePostion p)
{
    const int x = p.x;
    const int y = p.y;
    Window win{};
    if (x <= 6 && y <= 7) {
        win = {};
        for (int r = 0; r <= 2; ++r) {
            for (int c = 0; c <= 1; ++c) {
                win[ix(r)][ix(c)] = {x + r, y + c};
            }
        }
        if (auto t = comparePattern(b, 2, 3, win)) {
            return t;
        }
    }
    if (x <= 7 && y <= 6) {
        win = {};
        for (int r = 0; r <= 1; ++r) {
            for (int c = 0; c <= 2; ++c) {
                win[ix(r)][ix(c)] = {x + r, y + c};
            }
        }
        if (auto t = comparePattern(b, 3, 2, win)) {
            return t;
        }
    }
    if (x <= 5) {
        win = {};
        for (int c = 0; c <= 3; ++c) {
            win[0][ix(c)] = {x + c, y};
        }
        if (auto t = comparePattern(b, 4, 1, win)) {
            return t;
        }
    }
    if (y <= 5) {
        win = {};
        for (int r = 0; r <= 3; ++r) {
            win[ix(r)][0] = {x, y + r};
        }
        if (auto t = comparePattern(b, 1, 4, win)) {
            return t;
        }
    }
    return std::nullopt;
}

std::optional<Triple> checkAllTileCanMove(const Board& b)
{
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            if (b.playable({x, y})) {
                if (auto t = checkTileCanMove(b, {x, y})) {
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
