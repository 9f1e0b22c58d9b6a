// LevelHud: lays out and updates the level's score, stars, moves and item buttons.
#include "level/LevelHud.h"

#include "services/GameManager.h"
#include "shell/Layout.h"
#include "play/PlayRules.h"
#include "shell/Tags.h"

#include "sprig/Action.h"
#include "sprig/Director.h"
#include "sprig/Label.h"
#include "sprig/Layer.h"
#include "sprig/Menu.h"
#include "sprig/ParticleSystem.h"
#include "sprig/ProgressBar.h"
#include "sprig/Sprite.h"

#include <string>

namespace kelvo {

// Stores the layer, the two scales and the step time; no node exists until build() runs. Until
// then the label pointers are null, which is what flushScore(), movesChanged() and
// refreshItemCounts() test before touching a label.
LevelHud::LevelHud(sprig::Layer* layer, float sx, float sy, float stepTime)
    : _layer(layer), _sx(sx), _sy(sy), _stepTime(stepTime) {}

// Built anew on each call from the current visible size, so no layout is kept between build() and
// showItemTip().
Layout LevelHud::layout() const {
    const sprig::Size visible = sprig::Director::getInstance().getVisibleSize();
    return Layout(_sx, _sy, visible.width, visible.height);
}

void LevelHud::build(const std::array<int, 3>& targets, int score, int moves, const Handlers& handlers) {
    // Kept because scoreChanged() rates later scores against all three targets and flushScore()
    // measures the bar against the third.
    _targets = targets;
    _score = score;
    const Layout l = layout();
    sprig::Layer* layer = _layer;

    l.addSprite(layer, "images/gamebg.jpg", {l.W / 2, l.H / 2}, {0.5f, 0.5f}, 0, tags::kBackground)
        ->setFillsScreen(true);
    // The top bar reaches up to the screen's edge on a screen taller than the design.
    l.addLocalisedSprite(layer, "images/gamelayer_top.png", {l.W / 2, l.H}, {0.5f, 1.0f}, 2)
        ->setScreenFill(sprig::Sprite::kFillAbove);

    _starBar = sprig::ProgressBar::create(sprig::Sprite::create("images/jdt1.png"));
    // The bar changes in width only, growing from its left end, which the anchor below puts at x
    // 170.
    _starBar->setMidpoint({0.0f, 0.0f});
    _starBar->setBarChangeRate({1.0f, 0.0f});
    _starBar->setPosition(l.at(170, 715));
    _starBar->setAnchorPoint({0.0f, 0.5f});
    _starBar->setScaleX(_sx);
    _starBar->setScaleY(_sy);
    layer->addChild(_starBar, 2);
    // The bar starts at 0 whatever score is passed in; it first follows the score in flushScore().
    _starBar->runAction(sprig::ProgressTo::create(_stepTime, 0));

    for (std::size_t k = 0; k < 3; ++k) {
        // Each marker is placed by its target relative to the third, the same target that counts
        // as a full bar in flushScore().
        const float x = playrules::starMarkerX(_sx, targets[k], targets[2]);
        _starMarkers[k] = l.addSprite(layer, "images/xx1.png", {x, 715 * _sy}, {0.5f, 0.5f}, 2);
    }

    l.addSprite(layer, "images/gamelayer_bottom.png", {l.W / 2, 70 * _sy}, {0.5f, 0.0f}, 2);
    // Design x of the three item buttons, in the order of ids 1001, 1002 and 1003. showItemTip()
    // repeats these numbers, so a moved slot must be changed in both places.
    const float slotX[3] = {220, 310, 400};
    for (float x : slotX) l.addSprite(layer, "images/z_daojudiban.png", l.at(x, 70), {0.5f, 0.1f}, 2);

    sprig::Menu* menu = sprig::Menu::create();
    menu->setPosition(0, 0);
    layer->addChild(menu, 2, tags::kMainMenu);
    menu->addChild(
        l.item("images/an_cd.png", "images/an_cd2.png", l.at(0, 70), {0.15f, 0.15f}, handlers.menu, tags::kMenuButton),
        1);
    // The order must match the ids counted up from kItemExtraMoves: index 1 gives id 1002, the
    // brush handler and the picture images/dj_1002.png. The id is also the button's tag.
    const Handler* itemHandlers[3] = {&handlers.extraMoves, &handlers.brush, &handlers.scissors};
    GameManager* gm = GameManager::instance();
    for (std::size_t i = 0; i < 3; ++i) {
        const int id = kItemExtraMoves + static_cast<int>(i);
        const std::string picture = "images/dj_" + std::to_string(id) + ".png";
        menu->addChild(l.item(picture, picture, l.at(slotX[i], 105), {0.5f, 0.5f}, *itemHandlers[i], id, 0.6f), 1);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const int id = kItemExtraMoves + static_cast<int>(i);
        // The badge sits 35 right of and 20 below its button's centre: the brush button at (310,
        // 105) has its count at (345, 85).
        const sprig::Vec2 badge = l.at(slotX[i] + 35, 85);
        l.addSprite(layer, "images/djsl.png", badge, {0.5f, 0.5f}, 2);
        // Remembered so that refreshItemCounts() can tell a changed count from the one already on
        // the label.
        _shownCounts[i] = gm->getItemNum(id);
        _itemCountLabels[i] = l.addLabel(layer, std::to_string(_shownCounts[i]), 20, badge, {0.5f, 0.5f}, 2);
    }

    // Only the first star's target is shown. The label isn't kept, as nothing updates it later.
    l.addLabel(layer, std::to_string(targets[0]), 40, l.at(324, 762), {0.5f, 0.5f}, 2);
    _scoreLabel = l.addLabel(layer, std::to_string(score), 30, l.at(310, 675), {0.5f, 0.5f}, 2);
    _movesLabel = l.addLabel(layer, std::to_string(moves), 30, l.at(56, 744), {0.5f, 0.5f}, 2);
}

void LevelHud::scoreChanged(int score) {
    _score = score;
    _scoreDirty = true;
    // From the highest star down: a jump over several thresholds plays only the highest star's effect.
    const int stars = playrules::starsForScore(score, _targets[0], _targets[1], _targets[2]);
    if (stars > 0) {
        // A filled slot means that star's effect has already been made, so further scores within
        // the same star don't make it again. Going from 0 straight to two stars fills slot 1
        // alone, while lightStarMarkers(2) lights both markers.
        if (_starEffects[static_cast<std::size_t>(stars - 1)] == nullptr) {
            createStarEffect(stars - 1);
        }
        lightStarMarkers(stars);
    }
}

void LevelHud::flushScore() {
    if (!_scoreDirty || _scoreLabel == nullptr) {
        return;
    }
    // Cleared here so that a call with no new score since the last one returns early and starts no
    // second pulse.
    _scoreDirty = false;
    _scoreLabel->setString(std::to_string(_score));
    // Only the height swells.
    _scoreLabel->runAction(sprig::Sequence::create(
        {sprig::ScaleTo::create(_stepTime / 2, _sx, 1.2f * _sy), sprig::ScaleTo::create(_stepTime / 2, _sx, _sy)}));
    // Below the third target the bar moves to the score's share of it. From there on it heads for
    // 100, and once it is full, higher scores start no more actions.
    if (_score < _targets[2]) {
        _starBar->runAction(
            sprig::ProgressTo::create(_stepTime, static_cast<float>(playrules::starBarPercent(_score, _targets[2]))));
    } else if (_starBar->getPercentage() < 100.0f) {
        _starBar->runAction(sprig::ProgressTo::create(_stepTime, 100.0f));
    }
}

// If the effect can't be loaded the slot stays null, so the next score change with the same star
// count tries again.
void LevelHud::createStarEffect(int index) {
    const std::size_t k = static_cast<std::size_t>(index);
    sprig::ParticleSystem* effect = sprig::ParticleSystem::create("effects/huoquxingxing.plist");
    if (effect == nullptr) {
        return;
    }
    effect->setAutoRemoveOnFinish(false);  // kept for the whole level
    effect->setPosition(_starMarkers[k]->getPosition());
    effect->setScaleX(_sx);
    effect->setScaleY(_sy);
    effect->setDuration(0.2f);
    _layer->addChild(effect, 2);
    _starEffects[k] = effect;
}

// Lights the markers from the first up to count, so stars skipped by a jump are lit too. Markers
// that already have the lit picture are left alone, and none is ever turned back. Without the
// picture nothing changes.
void LevelHud::lightStarMarkers(int count) {
    sprig::Texture* lit = sprig::TextureCache::instance().addImage("images/xx2.png");
    if (lit == nullptr) {
        return;
    }
    for (int k = 0; k < count && k < 3; ++k) {
        sprig::Sprite* marker = _starMarkers[static_cast<std::size_t>(k)];
        if (marker->getTexture() != lit) {
            marker->setTexture(lit);
        }
    }
}

void LevelHud::movesChanged(int n) {
    if (_movesLabel == nullptr) {
        return;
    }
    _movesLabel->setString(std::to_string(n));
    // The pointer doubles as the "effect is showing" state: moves falling 5, 4, 3 create it once.
    // Five more moves at 3 give 8 and remove it, and the next fall to 5 creates a new one.
    if (n <= 5 && _lowMovesEffect == nullptr) {
        _lowMovesEffect = sprig::ParticleSystem::create("effects/lastCanMoveCount.plist");
        if (_lowMovesEffect != nullptr) {
            // The pointer is used again in the branch below to remove the effect, so the effect
            // must not remove itself when it finishes.
            _lowMovesEffect->setAutoRemoveOnFinish(false);  // kept until the moves go above 5
            _lowMovesEffect->setPosition(56 * _sx, 744 * _sy);
            _lowMovesEffect->setScaleX(0.8f * _sx);
            _lowMovesEffect->setScaleY(0.8f * _sy);
            _layer->addChild(_lowMovesEffect, 2);
        }
    } else if (n > 5 && _lowMovesEffect != nullptr) {
        _lowMovesEffect->removeFromParentAndCleanup(true);
        _lowMovesEffect = nullptr;
    }
}

void LevelHud::refreshItemCounts() {
    GameManager* gm = GameManager::instance();
    for (std::size_t i = 0; i < 3; ++i) {
        const int count = gm->getItemNum(kItemExtraMoves + static_cast<int>(i));
        // The level layer asks for this every frame, so the text is rebuilt only when the stored
        // count differs from the one shown.
        if (_itemCountLabels[i] != nullptr && count != _shownCounts[i]) {
            _shownCounts[i] = count;
            _itemCountLabels[i]->setString(std::to_string(count));
        }
    }
}

void LevelHud::showItemTip(int id) {
    // Removes any earlier mark first: _itemTip holds just one, and overwriting it would leave the
    // old mark blinking on the layer with nothing to remove it.
    clearItemTip();
    // Any id other than extra moves or brush lands on the scissors slot at 400.
    const float x = id == kItemExtraMoves ? 220.0f : id == kItemBrush ? 310.0f : 400.0f;
    const Layout l = layout();
    _itemTip = l.addSprite(_layer, "images/item_select_tip.png", l.at(x, 35), {0.5f, 0.5f}, 3, -1, 0.6f);
    // The blinking has no end of its own; it lasts until clearItemTip() removes the sprite.
    _itemTip->runAction(sprig::RepeatForever::create(
        sprig::Sequence::create({sprig::FadeIn::create(0.5f), sprig::FadeOut::create(0.5f)})));
}

void LevelHud::clearItemTip() {
    if (_itemTip != nullptr) {
        _itemTip->removeFromParentAndCleanup(true);
        // Reset so that a repeated call, or one with no mark showing, does nothing.
        _itemTip = nullptr;
    }
}

}  // namespace kelvo
