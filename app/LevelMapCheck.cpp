// Level map rules: layer names and sizes, known candy GIDs, candies only on playable cells, reachable cells.
#include "LevelMapCheck.h"

#include <algorithm>
#include <cstdint>

namespace kelvo {

namespace {

// GID 28 and GIDs 35 to 52 are special; 29 to 34, the six plain colours, are not. The range is not
// checked here: a GID below 28 or above 52 would also come out as plain, so the caller must reject
// those first.
bool isSpecial(int gid) { return gid == kColourBombGid || (gid >= kFirstCandyGid + 6 && gid <= kLastCandyGid); }

// A straight line of three or more colour bombs is a run that clearing never removes, so the cascade never ends.
void checkColourBombLines(LevelMapReport& r) {
    // Axis 0 walks rows, with `a` as y and `b` as x; axis 1 walks columns with the roles swapped.
    // A bomb where two long runs cross is therefore reported once for each.
    for (int axis = 0; axis < 2; ++axis) {
        for (int a = 0; a < kLevelMapMaxSize; ++a) {
            int count = 0;
            // The loop goes one step past the last cell so that a run touching the edge is still
            // closed. With bombs at x = 6, 7 and 8 the count reaches 3 at b = 8, and only b = 9
            // reports it.
            for (int b = 0; b <= kLevelMapMaxSize; ++b) {
                const int x = axis == 0 ? b : a;
                const int y = axis == 0 ? a : b;
                // The bound on `b` must be tested first, as b = 9 would index outside both arrays.
                const bool bomb = b < kLevelMapMaxSize && r.cell[x][y] && r.candy[x][y] == kColourBombGid;
                if (bomb) {
                    ++count;
                    continue;
                }
                if (count >= 3) {
                    r.errors.push_back(std::to_string(count) + " colour bombs in a line in " +
                                       (axis == 0 ? "row " : "column ") + std::to_string(a));
                }
                count = 0;
            }
        }
    }
}

// The game takes the board's width from its widest row and its height from its tallest column, and only points
// inside that rectangle reach a cell. A cell beyond it would be drawn but could never be swapped.
void checkTouchRectangle(LevelMapReport& r) {
    // The minimums start above every index and the maximums below, so the first playable cell
    // replaces them, and a maxX still at -1 means there was none.
    int minX = kLevelMapMaxSize, maxX = -1, minY = kLevelMapMaxSize, maxY = -1, rowSpan = 0, colSpan = 0;
    for (int a = 0; a < kLevelMapMaxSize; ++a) {
        // One pass measures row `a` and column `a` together: cell[b][a] moves along the row,
        // cell[a][b] down the column.
        int rowLo = -1, rowHi = -1, colLo = -1, colHi = -1;
        for (int b = 0; b < kLevelMapMaxSize; ++b) {
            if (r.cell[b][a]) {
                if (rowLo < 0) rowLo = b;
                rowHi = b;
                minX = std::min(minX, b);
                maxX = std::max(maxX, b);
            }
            if (r.cell[a][b]) {
                if (colLo < 0) colLo = b;
                colHi = b;
                minY = std::min(minY, b);
                maxY = std::max(maxY, b);
            }
        }
        // A span runs from first to last playable cell and includes holes between them: cells at x
        // = 1 and x = 7 alone span 7.
        if (rowLo >= 0) rowSpan = std::max(rowSpan, rowHi - rowLo + 1);
        if (colLo >= 0) colSpan = std::max(colSpan, colHi - colLo + 1);
    }
    if (maxX < 0) {
        r.errors.push_back("the board has no playable cell");
        return;
    }
    // Rows that are offset from each other fail here. If one row covers x = 0 to 4 and another x =
    // 3 to 8, the widest spans 6 while the board covers 9 columns.
    if (rowSpan != maxX - minX + 1 || colSpan != maxY - minY + 1) {
        r.errors.push_back("cells outside the board's touch rectangle: the widest row spans " +
                           std::to_string(rowSpan) + " of " + std::to_string(maxX - minX + 1) +
                           " columns, the tallest column " + std::to_string(colSpan) + " of " +
                           std::to_string(maxY - minY + 1) + " rows");
    }
}

}  // namespace

// Faults that make the cells unreadable return at once with `counted` false; faults in single
// cells are collected, so one call reports them all. The two board-wide checks run last because
// they need the filled arrays.
LevelMapReport checkLevelMap(std::string_view document, const sprig::TmxMap::TilesetLoader& loader) {
    LevelMapReport r;
    std::string error;
    const auto map = sprig::TmxMap::parse(document, error, loader);
    if (!map) {
        r.errors.push_back("does not parse: " + error);
        return r;
    }
    const sprig::TmxLayer* title = map->layer("title");
    if (!title) {
        r.errors.push_back("no \"title\" layer");
        return r;
    }
    r.width = title->width();
    r.height = title->height();
    // This must come before the cell loop, which writes to fixed 9 x 9 arrays using these sizes as
    // its limits.
    if (r.width < 1 || r.height < 1 || r.width > kLevelMapMaxSize || r.height > kLevelMapMaxSize) {
        r.errors.push_back("\"title\" is " + std::to_string(r.width) + "x" + std::to_string(r.height) +
                           ", larger than 9x9 or empty");
        return r;
    }
    const sprig::TmxLayer* candy = map->layer("candy");
    r.hasCandyLayer = candy != nullptr;
    if (candy && (candy->width() != r.width || candy->height() != r.height)) {
        r.errors.push_back("\"candy\" is " + std::to_string(candy->width()) + "x" + std::to_string(candy->height()) +
                           ", not the size of \"title\"");
        return r;
    }
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const bool playable = title->gidAt(x, y) != 0;
            r.cell[x][y] = playable ? 1 : 0;
            playable ? ++r.playable : ++r.holes;
            const std::uint32_t raw = candy ? candy->gidAt(x, y) : 0;
            if (raw == 0) continue;
            const std::string where = " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            // The comparison is made unsigned, before the cast to int, so a huge value is refused
            // instead of turning negative. An unknown GID on a hole gives this one error, not two.
            if (raw < static_cast<std::uint32_t>(kColourBombGid) || raw > static_cast<std::uint32_t>(kLastCandyGid)) {
                r.errors.push_back("unknown candy GID " + std::to_string(raw) + where);
                continue;
            }
            const int gid = static_cast<int>(raw);
            if (!playable) {
                r.errors.push_back("candy GID " + std::to_string(gid) + " on a hole" + where);
                continue;
            }
            // Only known GIDs on playable cells get this far; a refused candy leaves 0 in the
            // array and is not counted.
            r.candy[x][y] = gid;
            if (isSpecial(gid)) {
                ++r.specials;
                if (gid == kColourBombGid) ++r.colourBombs;
            } else {
                ++r.plainPlaced;
            }
        }
    }
    r.counted = true;
    checkColourBombLines(r);
    checkTouchRectangle(r);
    return r;
}

}  // namespace kelvo
