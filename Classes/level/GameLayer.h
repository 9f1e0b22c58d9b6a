// GameLayer: the level layer: wires the finger and the item buttons to the level's play (LevelPlay), plays its
// events on the board view and the HUD, and hands the outcome to the end-of-level dialogs.
#pragma once

#include "board/BoardRules.h"
#include "level/BoardView.h"
#include "level/LevelContinue.h"
#include "level/LevelHud.h"
#include "play/LevelPlay.h"
#include "play/PlayRecord.h"
#include "board/TilePostion.h"
#include "shell/Screen.h"

#include "sprig/Layer.h"

#include <memory>
#include <vector>

namespace sprig {
class Scene;
class Sprite;
class Touch;
}  // namespace sprig

namespace kelvo {

class GameLayer : public sprig::Layer, public Screen, public LevelContinue {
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

    // --- Coordinates ---
    sprig::Vec2 getTilePoint(int x, int y) const;
    TilePostion getTilePostion(sprig::Vec2 point) const;

    // Tries to swap the candies of two neighbouring cells.
    void moveTile(TilePostion a, TilePostion b);

    // --- Seams for the HUD, the end-of-level rule, the items and the failed dialog ---
    // Adds delta to the score.
    void updateCurScore(int delta);
    // Adds delta to the moves left unless the result would be negative.
    void updateLastCanMoveCount(int delta);
    // The end-of-level rule, run each time the board comes to rest.
    void checkGameOver();
    // Every frame: the item counts under the buttons.
    void refreshItem(float dt);
    // A touch on the board while a tool (brush or scissors) is selected.
    void useSelectedItem(sprig::Vec2 point);
    // An item button (extra moves, brush, scissors) pressed.
    void pressItem(int id);
    bool continueLevel() override;
    void menuMenuCallback(sprig::Ref* sender);
    void menuMenu_jiawubu_Callback(sprig::Ref* sender);
    void menuMenu_shuazi_Callback(sprig::Ref* sender);
    void menuMenu_jiandao_Callback(sprig::Ref* sender);

    // --- Read access for the HUD, dialogs and tests ---
    int getLevel() const { return _level; }
    int getLastCanMoveCount() const { return _play ? _play->movesLeft() : 0; }
    int getCurScore() const { return _play ? _play->score() : 0; }
    bool isInEffect() const { return _play && _play->busy(); }
    bool isGameOver() const { return _play && _play->levelOver(); }
    // Ending the level holds the hint and the no-move check; play that goes on (more moves) arms them again.
    void setGameOver(bool over);
    int getSelectedItem() const { return _play ? _play->selectedItem() : 0; }
    const board::Board& getBoard() const { return _play->board(); }
    int getRunningChains() const { return _play ? _play->runningChains() : 0; }
    const LevelPlay& play() const { return *_play; }
    // The level's events since the script runner last took them (kept only while capture is on).
    EventLog& eventLog() { return _eventLog; }

protected:
    GameLayer() : Screen(ScreenId::Level) {}

    // Plays a command's events on the view and the HUD, and carries out an outcome.
    void apply(const std::vector<LevelEvent>& events);
    double now() const;
    // Hands the store's counts of the level's items to the play before a command that may spend one.
    void syncHeldItems();
    void openItemPurchase(int id);
    void storeOutcome(int stars);
    void showLevelEndBanner(bool passed);
    void openLevelEndDialog(bool passed);

    int _level = 1;
    float _sx = 1;
    float _sy = 1;
    int _touchDone = 1;
    TilePostion _touchStart;
    std::unique_ptr<LevelPlay> _play;
    std::unique_ptr<BoardView> _view;
    std::unique_ptr<LevelHud> _hud;
    EventLog _eventLog;
    sprig::Sprite* _passedBanner = nullptr;
    sprig::Sprite* _failedBanner = nullptr;
};

}  // namespace kelvo
