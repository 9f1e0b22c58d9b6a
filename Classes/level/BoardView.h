// BoardView: draws a level's board on the level layer from the level's events: cell and candy sprites, their swap
// slides and falls, particle effects, score pictures, the blinking hint, the no-move notice and the board's sounds,
// each event's look taken from the table in BoardLooks. It decides nothing about the board.
#pragma once

#include "board/BoardRules.h"
#include "level/BoardLooks.h"
#include "play/LevelEvent.h"

#include "sprig/Types.h"

#include <array>
#include <string>

namespace sprig {
class Layer;
class Sprite;
class SpriteBatch;
}  // namespace sprig

namespace kelvo {

class BoardView {
public:
    static constexpr int kZTile = 1;
    static constexpr int kZCandy = 2;
    static constexpr int kZEffect = 3;

    // Draws into `layer` (which owns every sprite); sx, sy are the layer's design factors.
    BoardView(sprig::Layer* layer, float sx, float sy, float stepTime);

    // The two sprite sheets of the cells and the candies, added to the layer.
    void addBatches();
    // The cell sprites of every playable cell, row by row.
    void drawCells(const board::Board& b);
    void setGeometry(const board::Geometry& g) { _geometry = g; }
    // The GID of the first plain candy, from which a candy's picture is found on the sheet.
    void setFirstGid(int gid) { _firstGid = gid; }

    // Plays one event of the level on the board.
    void apply(const LevelEvent& e);

    // Lower left corner and centre of a cell in layer points.
    sprig::Vec2 tilePoint(int x, int y) const;
    sprig::Vec2 tileCentre(TilePostion p) const;
    TilePostion tilePostion(sprig::Vec2 point) const;
    const board::Geometry& geometry() const { return _geometry; }

private:
    void placeCandy(TilePostion c, int gid);
    void removeCandy(TilePostion c);
    void addEffect(const looks::EffectLook& look, TilePostion c);
    void cleared(const LevelEvent& e);
    void slide(TilePostion a, TilePostion b, bool andBack);
    void showHint(const std::array<TilePostion, 3>& cells);
    void clearHint();
    void showNoMoveNotice();
    void clearNoMoveNotice();
    void showScorePicture(TilePostion c, int picture);

    sprig::Layer* _layer;
    float _sx;
    float _sy;
    float _stepTime;
    int _firstGid = 29;
    board::Geometry _geometry;
    sprig::SpriteBatch* _tileBatch = nullptr;
    sprig::SpriteBatch* _candyBatch = nullptr;
    std::array<std::array<sprig::Sprite*, board::kSize>, board::kSize> _candySprites{};
    std::array<sprig::Sprite*, 3> _hintSprites{};
    sprig::Sprite* _noMoveNotice = nullptr;
};

}  // namespace kelvo
