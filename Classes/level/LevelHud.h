// LevelHud: the level's heads-up display: target, score with its pulse, star bar and star markers, moves with the
// low-moves effect, the item buttons with their counts and the selected tool's mark.
#pragma once

#include <array>
#include <functional>

namespace sprig {
class Label;
class Layer;
class ParticleSystem;
class ProgressBar;
class Ref;
class Sprite;
}  // namespace sprig

namespace kelvo {

class Layout;

class LevelHud {
public:
    using Handler = std::function<void(sprig::Ref*)>;
    struct Handlers {
        Handler menu, extraMoves, brush, scissors;
    };

    LevelHud(sprig::Layer* layer, float sx, float sy, float stepTime);

    // Lays out the HUD on the layer with the level's star targets, its moves and score.
    void build(const std::array<int, 3>& targets, int score, int moves, const Handlers& handlers);

    // A new score: star markers and their effect at once; the label and the star bar wait for flushScore().
    void scoreChanged(int score);
    // Once per batch of score changes: the label is set once and pulses once, the star bar moves once.
    void flushScore();
    void movesChanged(int moves);
    // The counts under the item buttons, set only when they change.
    void refreshItemCounts();
    void showItemTip(int id);
    void clearItemTip();

private:
    Layout layout() const;
    void createStarEffect(int index);
    void lightStarMarkers(int count);

    sprig::Layer* _layer;
    float _sx;
    float _sy;
    float _stepTime;
    std::array<int, 3> _targets{};
    int _score = 0;
    bool _scoreDirty = false;
    sprig::Label* _scoreLabel = nullptr;
    sprig::Label* _movesLabel = nullptr;
    sprig::ProgressBar* _starBar = nullptr;
    std::array<sprig::Sprite*, 3> _starMarkers{};
    std::array<sprig::ParticleSystem*, 3> _starEffects{};
    sprig::ParticleSystem* _lowMovesEffect = nullptr;
    std::array<sprig::Label*, 3> _itemCountLabels{};  // items 1001, 1002, 1003
    std::array<int, 3> _shownCounts{-1, -1, -1};
    sprig::Sprite* _itemTip = nullptr;
};

}  // namespace kelvo
