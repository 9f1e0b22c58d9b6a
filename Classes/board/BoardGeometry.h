// BoardGeometry: where the board's cells lie in layer points, and the cell under a point.
#pragma once

#include "board/BoardCells.h"

#include <array>
#include <optional>

namespace kelvo::board {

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

}  // namespace kelvo::board
