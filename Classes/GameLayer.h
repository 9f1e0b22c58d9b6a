// GameLayer: the level layer: builds a level's board from its map, draws it, takes swaps from the finger and runs
// the clearing, special candies, falls, refills, cascade loop, hints and reshuffle on timed actions.
#pragma once

#include "BoardRules.h"
#include "TilePostion.h"

#include "sprig/Layer.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sprig {
class Label;
class ParticleSystem;
class ProgressBar;
class Scene;
class Sprite;
class SpriteBatch;
class Touch;
} // namespace sprig

namespace kelvo {

class Layout;

class GameLayer : public sprig::Layer {
public:
    // A scene holding the level layer of `level` (1 to 100); an empty scene if the layer cannot be built.
    static sprig::Scene* scene(int level);

    // The build step.
    bool init() override;
    const char* className() const override { return "GameLayer"; }
    // Adds "board": level, moves, score, busy, level over, selected item, hint, and the grids [x][y].
    void describe(sprig::JsonWriter& out) const override;

    bool onTouchBegan(sprig::Touch* touch) override;
    void onTouchMoved(sprig::Touch* touch) override;
    void onTouchEnded(sprig::Touch* touch) override;
    void registerWithTouchDispatcher() override;

    // --- Board set-up ---
    void generateGameMapInfor();
    void showGameMainArea();
    void createTitleSpriteByPosition(int x, int y);
    // Draws the candy of one cell (a cell at -1 first gets a random plain candy) and keeps its sprite.
    void createCandySpriteByPosition(int x, int y);

    // --- Coordinates ---
    sprig::Vec2 getTilePoint(int x, int y) const;
    TilePostion getTilePostion(sprig::Vec2 point) const;

    // --- GID helpers and predicates ---
    int getCandyFirstGid() const;
    int getRandomCandyGID();
    int getCandySingleGid(int gid) const;
    int getCandyTileType(int gid) const;
    bool checkIsEqual(int a, int b) const;
    bool checkIsEqual(int a, int b, int c) const;
    bool checkIsEqual(TilePostion p1, TilePostion p2, TilePostion p3) const;
    bool checkIsInMap(TilePostion p) const;
    bool checkTileIsNotNull(TilePostion p) const;

    // --- Match detection ---
    TileList findSameContinuousTileInX(TilePostion p, const board::Grid& values) const;
    TileList findSameContinuousTileInY(TilePostion p, const board::Grid& values) const;
    bool checkIsCanMove(TilePostion p, const board::Grid& values) const;
    bool hasCleanTile() const;
    TilePostion findCleanTile() const;

    // --- Clearing and special candies ---
    void cleanOneSingle(int x, int y, int kind);
    // data: a TilePostionPointer holding the start cell.
    void cleanTile(sprig::Node* node, sprig::Ref* data);
    void cleanSpecialTile(TilePostion p, int kind);
    void cleanTileForSingleBomb_first(sprig::Node* node, sprig::Ref* data);
    void cleanTileForSingleBomb_second(sprig::Node* node, sprig::Ref* data);
    void cleanTileForAllBomb(int target);
    void createSpecialTile(int x, int y, int kind);
    void randomCreateSpecialTile(int kind);

    // --- Swaps and the cascade loop ---
    void moveTile(TilePostion a, TilePostion b);
    void checkAllAndDoEffect();
    void reorganizeAllTiles();
    void startGame();
    void enableInEffect();
    void disableInEffect();

    // --- Moves, hints and reshuffle ---
    std::optional<board::Triple> comparePattern(int n, int m, const board::Window& win) const;
    std::optional<board::Triple> checkTileCanMove(TilePostion p) const;
    std::optional<board::Triple> checkAllTileCanMove() const;
    void findFirstTileCanMoveAndDoEffect(float dt);
    void checkAllTileCanMoveAndDoEffect(float dt);
    void createCandyTips(TilePostion p1, TilePostion p2, TilePostion p3);
    void cleanCandyTips();
    void cleanNoMoveTipAndDoEffect();

    // --- Seams for the HUD, the end-of-level rule and the items ---
    // Adds delta to the score (the HUD refreshes its labels here).
    void updateCurScore(int delta);
    // Adds delta to the moves left unless the result would be negative.
    void updateLastCanMoveCount(int delta);
    // The end-of-level rule, run each time the board comes to rest.
    void checkGameOver();
    // Every frame: the item counts under the buttons.
    void refreshItem(float dt);
    void createItemSelectTip(int id);
    void cleanItemSelectTip();
    // A touch on the board while a tool (1002 brush, 1003 scissors) is selected.
    void useSelectedItem(sprig::Vec2 point);

    // --- HUD: target, score with its pulse, star bar and markers, moves with the low-moves effect, buttons ---
    // Lays out the HUD (called by the build step before the board).
    void buildHud();
    void showTargetScore();
    void showCurScore();
    void showLastCanMoveCount();
    void menuMenuCallback(sprig::Ref* sender);
    void menuMenu_jiawubu_Callback(sprig::Ref* sender);
    void menuMenu_shuazi_Callback(sprig::Ref* sender);
    void menuMenu_jiandao_Callback(sprig::Ref* sender);

    // --- End of level: banners, then the passed or failed dialog ---
    void gameOver_PassOK();
    void gameOver_PassError();
    void gameOver_PassOK_After();
    void gameOver_PassError_After();

    // --- Read access for the HUD, dialogs and tests ---
    int getLevel() const { return _level; }
    int getLastCanMoveCount() const { return _lastCanMoveCount; }
    int getCurScore() const { return _curScore; }
    bool isInEffect() const { return _isInEffect; }
    bool isGameOver() const { return _isGameOver; }
    // Ending the level holds the hint and the no-move check; play that goes on (more moves) arms them again.
    void setGameOver(bool over);
    int getSelectedItem() const { return _selectedItem; }
    void setSelectedItem(int id) { _selectedItem = id; }
    const board::Board& getBoard() const { return _board; }
    int getRunningChains() const { return _runningChains; }

protected:
    GameLayer() = default;

    // A chain of timed steps that ends in the cascade loop; the board is freed when the last one ends.
    void beginChain();
    void endChain();
    // At rest with the no-move check already run: looks for a move again (notice and reshuffle when none).
    void examineBoardAtRest();
    // A fire-and-forget particle effect on the layer.
    void addParticleEffect(const std::string& file, sprig::Vec2 position, float scaleX, float scaleY,
                           float duration, int z);
    // The cell's centre in layer points.
    sprig::Vec2 tileCentre(TilePostion p) const;
    board::RandomSource random();

    // The chains' timeline: steps due at a game time, run every frame once due. stepBase() is the due time of
    // the step now running (the present outside a step), from which a step reckons its follow-ups.
    void at(double due, std::function<void()> step, std::string key = {});
    // Drops the steps not yet run that were given this key.
    void cancelSteps(const std::string& key);
    bool hasSteps(const std::string& key) const;
    double stepBase() const;
    // (Re)arms the no-move check (1 s) and the hint (10 s).
    void armMoveChecks();
    void runDueSteps();
    // A clearing step at a start cell, due at a game time.
    void cleanTileAt(double due, TilePostion p);

    // Level
    int _level = 1;
    int _lastCanMoveCount = 0;
    int _levelMode = 1;
    int _curScore = 0;
    float _stepTime = 0.24f;  // T
    bool _isInEffect = false;
    int _touchDone = 1;
    TilePostion _touchStart;
    TilePostion _allBombPos;
    int _selectedItem = 0;
    bool _isGameOver = false;
    float _sx = 1;
    float _sy = 1;
    int _runningChains = 0;
    struct TimedStep {
        double due;
        unsigned long long order;
        std::function<void()> run;
        std::string key;
    };
    std::vector<TimedStep> _steps;
    unsigned long long _stepCount = 0;
    std::optional<double> _runningDue;

    // Board
    board::Board _board;
    board::Geometry _geometry;
    std::array<std::array<sprig::Sprite*, board::kSize>, board::kSize> _tileSprites{};
    std::array<std::array<sprig::Sprite*, board::kSize>, board::kSize> _candySprites{};
    sprig::SpriteBatch* _tileBatch = nullptr;
    sprig::SpriteBatch* _candyBatch = nullptr;

    // Tips (children of the layer, not owned)
    std::array<sprig::Sprite*, 3> _candyTips{};
    std::array<TilePostion, 3> _candyTipCells{};
    sprig::Sprite* _noMoveTip = nullptr;
    sprig::Sprite* _itemTip = nullptr;

    // HUD (children of the layer, not owned; the kept effects do not remove themselves when they run out)
    void lightStarMarkers(int count);
    void createStarEffect(int index);
    void toolButtonPressed(int own, int other);
    void openItemPurchase(int id);
    void showLevelEndBanner(bool passed);
    void openLevelEndDialog(bool passed);
    // The design factors of this layer with the visible size, for placing HUD elements.
    Layout hudLayout() const;
    sprig::Label* _scoreLabel = nullptr;
    sprig::Label* _movesLabel = nullptr;
    sprig::ProgressBar* _starBar = nullptr;
    std::array<sprig::Sprite*, 3> _starMarkers{};
    std::array<sprig::ParticleSystem*, 3> _starEffects{};
    sprig::ParticleSystem* _lowMovesEffect = nullptr;
    std::array<sprig::Label*, 3> _itemCountLabels{}; // items 1001, 1002, 1003
    sprig::Sprite* _passedBanner = nullptr;
    sprig::Sprite* _failedBanner = nullptr;
};

} // namespace kelvo
