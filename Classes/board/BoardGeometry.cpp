// BoardGeometry: the board's placement in layer points and the cell under a point.
#include "board/BoardGeometry.h"

#include "board/BoardRulesDetail.h"

#include <algorithm>
#include <cmath>

namespace kelvo::board {

using namespace detail;

// Only 0 counts as absent here, so a cleared cell (-1) still holds its place and the layout does
// not shift while candies are removed.
Geometry computeGeometry(const Board& b) {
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
            // The widest span of a single row, gaps inside it included, not the span over all
            // rows: rows filling columns 0-4 and 4-8 give 5.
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
    // Row 8 is the bottom, so a lowest filled row of 6 leaves 2; a grid of zeros gives 0.
    g.emptyBottomRows = lowestRow < 0 ? 0 : (kSize - 1) - lowestRow;
    // Centres the board in 480 x 800 design points: nine columns and nine rows give 15 and 175.
    g.originX = static_cast<float>((480 - kCellPoints * g.width) / 2);
    g.originY = static_cast<float>((800 - kCellPoints * g.height) / 2);
    return g;
}

std::array<float, 2> tilePoint(const Geometry& g, int x, int y, float sx, float sy) {
    const float px = (g.originX + static_cast<float>(kCellPoints * (x - g.firstColumn))) * sx;
    // Layer y grows upward while rows count downward, hence the flip: with origin 175 and no empty
    // bottom rows, row 8 lies at 175 and row 0 at 575, before scaling.
    const float py = (g.originY + static_cast<float>(kCellPoints * ((kSize - 1 - y) - g.emptyBottomRows))) * sy;
    return {px, py};
}

TilePostion tilePostion(const Geometry& g, float px, float py, float sx, float sy) {
    // Inverse of tilePoint, so both scales must be non-zero. Truncation goes toward zero: a point
    // less than a cell left of the origin also gives 0, which isOnBoard tells apart.
    const float cx = std::trunc((px - g.originX * sx) / (static_cast<float>(kCellPoints) * sx));
    const float cy = std::trunc((py - g.originY * sy) / (static_cast<float>(kCellPoints) * sy));
    return TilePostion(cx + static_cast<float>(g.firstColumn),
                       static_cast<float>(kSize - 1) - (cy + static_cast<float>(g.emptyBottomRows)));
}

bool isOnBoard(const Geometry& g, float px, float py, float sx, float sy) {
    const float right = (g.originX + static_cast<float>(kCellPoints * g.width)) * sx;
    const float top = (g.originY + static_cast<float>(kCellPoints * g.height)) * sy;
    return px >= g.originX * sx && px <= right && py >= g.originY * sy && py <= top;
}

std::optional<TilePostion> cellUnder(const Board& b, const Geometry& g, float px, float py, float sx, float sy) {
    const TilePostion c = tilePostion(g, px, py, sx, sy);
    // The range check must come first, since playable indexes the grid unchecked. A point on the
    // right edge of a full board passes isOnBoard yet gives column 9, which is turned away here.
    if (!isInMap(c) || !b.playable(c)) {
        return std::nullopt;
    }
    return c;
}

}  // namespace kelvo::board
