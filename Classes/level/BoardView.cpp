// BoardView: turns the level's events into sprites, sprite actions and particle effects on the level layer.
#include "level/BoardView.h"

#include "services/GameManager.h"
#include "services/MusicHelper.h"

#include "sprig/Action.h"
#include "sprig/Director.h"
#include "sprig/Layer.h"
#include "sprig/ParticleSystem.h"
#include "sprig/Sprite.h"

#include <string>

namespace kelvo {
namespace {

// Side of one picture on the sheets, in unscaled sheet units; the screen size comes from each
// sprite's _sx and _sy scale.
constexpr float kCell = static_cast<float>(board::kCellPoints);

std::size_t ix(int v) { return static_cast<std::size_t>(v); }

// Removes a node from its parent once the actions before it in a sequence have run.
sprig::Action* removeSelf() {
    // The node arrives as the callback's argument, so the action needs no captured pointer to the
    // sprite it removes.
    return sprig::CallFuncN::create([](sprig::Node* node) { node->removeFromParent(); });
}

}  // namespace

// Nothing is drawn yet. GameLayer::init goes on with addBatches, setFirstGid and setGeometry
// before drawCells and the first apply, because those two read the textures, the first GID and the
// geometry.
BoardView::BoardView(sprig::Layer* layer, float sx, float sy, float stepTime)
    : _layer(layer), _sx(sx), _sy(sy), _stepTime(stepTime) {}

// The batches serve as holders of the two textures: cell and candy sprites borrow the texture but
// are added to the layer itself, where kZTile and kZCandy order them. Without this call first,
// sheet pictures would come out as blank sprites.
void BoardView::addBatches() {
    _tileBatch = sprig::SpriteBatch::create("map/dx.png");
    _candyBatch = sprig::SpriteBatch::create("map/candy.png");
    _layer->addChild(_tileBatch, 0);
    _layer->addChild(_candyBatch, 0);
}

sprig::Vec2 BoardView::tilePoint(int x, int y) const {
    const auto p = board::tilePoint(_geometry, x, y, _sx, _sy);
    return {p[0], p[1]};
}

// The offset is scaled like the cell: at _sx 1.5 the centre lies 37.5 points right of the corner.
// The 25 is written out, not derived from kCell, as are the 25 and 50 in addEffect and
// showScorePicture.
sprig::Vec2 BoardView::tileCentre(TilePostion p) const {
    const sprig::Vec2 corner = tilePoint(p.x, p.y);
    return {corner.x + 25 * _sx, corner.y + 25 * _sy};
}

// No bounds check is made here; GameLayer tests isOnBoard before it asks for a cell.
TilePostion BoardView::tilePostion(sprig::Vec2 point) const {
    return board::tilePostion(_geometry, point.x, point.y, _sx, _sy);
}

// The sprites are not remembered, so this is meant to run once per level: a second call would lay
// another set over the first.
void BoardView::drawCells(const board::Board& b) {
    for (int y = 0; y < board::kSize; ++y) {
        for (int x = 0; x < board::kSize; ++x) {
            // A cell value of 0 is a hole in the board and gets no background.
            if (b.cell[ix(x)][ix(y)] == 0) {
                continue;
            }
            sprig::Texture* texture = _tileBatch ? _tileBatch->getTexture() : nullptr;
            sprig::Sprite* sprite = texture ? sprig::Sprite::createWithTexture(texture, sprig::Rect{0, 0, kCell, kCell})
                                            : sprig::Sprite::create();
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(tilePoint(x, y));
            sprite->setScaleX(_sx);
            sprite->setScaleY(_sy);
            _layer->addChild(sprite, kZTile);
        }
    }
}

// Events must be played in the order the level produced them: _candySprites mirrors the grid, and
// each placement, fall, swap or removal finds its sprite where the earlier events left it. Kinds
// without a case here are ignored.
void BoardView::apply(const LevelEvent& e) {
    switch (e.kind) {
    case LevelEventKind::Placed:
        placeCandy(e.cell, e.gid);
        break;
    case LevelEventKind::Cleared:
        cleared(e);
        break;
    case LevelEventKind::Fell: {
        // A reference to the slot itself, so that setting it to null below empties the cell the
        // candy left.
        sprig::Sprite*& from = _candySprites[ix(e.cell.x)][ix(e.cell.y)];
        if (from != nullptr) {
            from->stopAllActions();  // the grid decides where it stands now
            from->setPosition(tilePoint(e.to.x, e.to.y));
        }
        // The target slot is overwritten without removing a sprite from it, so the target must
        // already have been emptied by a clear or an earlier fall. Otherwise the old sprite would
        // stay on the layer with no pointer left to it.
        _candySprites[ix(e.to.x)][ix(e.to.y)] = from;
        from = nullptr;
        break;
    }
    case LevelEventKind::Swapped:
        addEffect(looks::swapEffect(), e.cell);
        addEffect(looks::swapEffect(), e.to);
        slide(e.cell, e.to, false);
        if (e.value == 0) {
            MusicHelper::instance()->playEffect(looks::kSoundSwapMatch);  // the colour bomb has a sound of its own
        }
        break;
    case LevelEventKind::SwapRefused:
        MusicHelper::instance()->playEffect(looks::kSoundSwapBack);
        addEffect(looks::swapEffect(), e.cell);
        addEffect(looks::swapEffect(), e.to);
        slide(e.cell, e.to, true);
        break;
    case LevelEventKind::SpecialSetOff:
        // Here e.value is the kind of special and e.variant picks the streak. Other kinds show
        // nothing at this point; a bomb's sound comes with the Blast event.
        if (e.value == CandyTile_XLine || e.value == CandyTile_YLine) {
            addEffect(looks::lineEffect(e.value, e.variant), e.cell);
        } else if (e.value == CandyTile_AllBomb) {
            MusicHelper::instance()->playEffect(looks::kSoundSpecial);
        }
        break;
    case LevelEventKind::Blast:
        MusicHelper::instance()->playEffect(looks::kSoundSpecial);
        break;
    case LevelEventKind::CascadeRun:
        MusicHelper::instance()->playEffect(looks::kSoundCascadeRun);
        break;
    case LevelEventKind::Hint:
        showHint(e.cells);
        break;
    case LevelEventKind::HintCleared:
        clearHint();
        break;
    case LevelEventKind::NoMoveNotice:
        showNoMoveNotice();
        break;
    case LevelEventKind::NoMoveNoticeGone:
        clearNoMoveNotice();
        break;
    default:
        break;
    }
}

void BoardView::placeCandy(TilePostion c, int gid) {
    // A cell holds one sprite at most: whatever stood here is taken off first, so placing a
    // special over a plain candy leaves no picture underneath.
    if (sprig::Sprite*& old = _candySprites[ix(c.x)][ix(c.y)]; old != nullptr) {
        old->removeFromParentAndCleanup(true);
        old = nullptr;
    }
    sprig::Sprite* sprite = nullptr;
    // The colour bomb has a picture file of its own, so it must be caught before its GID is turned
    // into a place on the sheet.
    if (gid == board::kColourBomb) {
        sprite = sprig::Sprite::create("map/candy_bomb.png");
    } else {
        sprig::Texture* texture = _candyBatch ? _candyBatch->getTexture() : nullptr;
        const int offset = gid - _firstGid;
        // The sheet is read as four rows of kColours pictures. With six colours and first GID 29,
        // GID 43 has offset 14: column 14 % 6 = 2, row 14 / 6 = 2. An offset outside the sheet
        // gives a blank sprite, which still fills the slot, so later events work on it as usual.
        if (texture != nullptr && offset >= 0 && offset < 4 * board::kColours) {
            const sprig::Rect rect{static_cast<float>(offset % board::kColours) * kCell,
                                   static_cast<float>(offset / board::kColours) * kCell, kCell, kCell};
            sprite = sprig::Sprite::createWithTexture(texture, rect);
        } else {
            sprite = sprig::Sprite::create();
        }
    }
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(tilePoint(c.x, c.y));
    sprite->setScaleX(_sx);
    sprite->setScaleY(_sy);
    _layer->addChild(sprite, kZCandy);
    _candySprites[ix(c.x)][ix(c.y)] = sprite;
}

void BoardView::removeCandy(TilePostion c) {
    // An empty cell is left alone. The slot is set to null through the reference, or a later fall
    // or slide would use a pointer to a removed sprite.
    if (sprig::Sprite*& s = _candySprites[ix(c.x)][ix(c.y)]; s != nullptr) {
        s->removeFromParentAndCleanup(true);
        s = nullptr;
    }
}

void BoardView::cleared(const LevelEvent& e) {
    // The score picture and a burst of stars above the cell, the candy's own burst on it, then the candy goes.
    showScorePicture(e.cell, e.variant);
    addEffect(looks::starBurst(), e.cell);
    // A candy without a burst, such as one swept by a line, still gets its score picture and stars
    // and is still removed.
    if (const std::optional<looks::EffectLook> burst = looks::clearEffect(e.gid, _firstGid, e.value)) {
        addEffect(*burst, e.cell);
    }
    // The effects are children of the layer, not of the candy, so they play on after its sprite
    // has gone.
    removeCandy(e.cell);
}

void BoardView::addEffect(const looks::EffectLook& look, TilePostion c) {
    // Nobody keeps a pointer to it: the effect takes itself off the layer once its particles have died.
    sprig::ParticleSystem* effect = sprig::ParticleSystem::create(std::string(look.file));
    // An effect that cannot be created is skipped, and the rest of the event is still played.
    if (effect == nullptr) {
        return;
    }
    const sprig::Vec2 corner = tilePoint(c.x, c.y);
    effect->setPosition(look.place == looks::EffectPlace::Top ? sprig::Vec2{corner.x + 25 * _sx, corner.y + 50 * _sy}
                                                              : tileCentre(c));
    // The look's own scale is multiplied by the layer's factor: 0.8 at _sx 1.5 gives 1.2.
    effect->setScaleX(look.scale * _sx);
    effect->setScaleY(look.scale * _sy);
    effect->setDuration(look.duration);
    effect->setAutoRemoveOnFinish(true);
    _layer->addChild(effect, kZEffect);
}

void BoardView::showScorePicture(TilePostion c, int picture) {
    // The score picture fades in and out, then takes itself off the layer.
    const sprig::Vec2 corner = tilePoint(c.x, c.y);
    // The picture number, which comes from the event's variant, is part of the file name: 2 loads
    // images/tile_score_2.png.
    sprig::Sprite* score = sprig::Sprite::create("images/tile_score_" + std::to_string(picture) + ".png");
    score->setAnchorPoint({0.5f, 0.5f});
    score->setPosition(corner.x + 25 * _sx, corner.y + 50 * _sy);
    score->setScaleX(_sx);
    score->setScaleY(_sy);
    _layer->addChild(score, kZEffect);
    // This runs for a fixed 0.4 seconds, whatever the step time is. The removal has to come last,
    // as no pointer to the sprite is kept.
    score->runAction(
        sprig::Sequence::create({sprig::FadeIn::create(0.3f), sprig::FadeOut::create(0.1f), removeSelf()}));
}

// Both sprites wait one T before they move. A swap carried out ends after 2T and exchanges the two
// slots; one played back ends after 3T. Either sprite may be null, and the other then moves alone.
void BoardView::slide(TilePostion a, TilePostion b, bool andBack) {
    sprig::Sprite* spriteA = _candySprites[ix(a.x)][ix(a.y)];
    sprig::Sprite* spriteB = _candySprites[ix(b.x)][ix(b.y)];
    const sprig::Vec2 pa = tilePoint(a.x, a.y);
    const sprig::Vec2 pb = tilePoint(b.x, b.y);
    const float T = _stepTime;
    // A candy may still be playing back an earlier swap: start from its own cell, so that the last animation
    // to end leaves it where the grid says.
    for (auto [sprite, home] : {std::pair{spriteA, pa}, std::pair{spriteB, pb}}) {
        if (sprite != nullptr) {
            sprite->stopAllActions();
            sprite->setPosition(home);
        }
    }
    // The grid has not changed after a refused swap, so this branch returns before the slots are
    // exchanged.
    if (andBack) {
        if (spriteA != nullptr) {
            spriteA->runAction(sprig::Sequence::create(
                {sprig::DelayTime::create(T), sprig::MoveTo::create(T, pb), sprig::MoveTo::create(T, pa)}));
        }
        if (spriteB != nullptr) {
            spriteB->runAction(sprig::Sequence::create(
                {sprig::DelayTime::create(T), sprig::MoveTo::create(T, pa), sprig::MoveTo::create(T, pb)}));
        }
        return;
    }
    if (spriteA != nullptr) {
        spriteA->runAction(sprig::Sequence::create({sprig::DelayTime::create(T), sprig::MoveTo::create(T, pb)}));
    }
    if (spriteB != nullptr) {
        spriteB->runAction(sprig::Sequence::create({sprig::DelayTime::create(T), sprig::MoveTo::create(T, pa)}));
    }
    // The slots change at once, while the sprites are still on their way, because the events that
    // follow already name the candies by their new cells. A null is exchanged like any sprite.
    _candySprites[ix(a.x)][ix(a.y)] = spriteB;
    _candySprites[ix(b.x)][ix(b.y)] = spriteA;
}

void BoardView::showHint(const std::array<TilePostion, 3>& cells) {
    clearHint();  // a second hint replaces the first rather than leaving it behind
    for (std::size_t i = 0; i < cells.size(); ++i) {
        sprig::Sprite* tip = sprig::Sprite::create("images/tiletips.png");
        tip->setAnchorPoint({0, 0});
        tip->setPosition(tilePoint(cells[i].x, cells[i].y));
        tip->setScaleX(_sx);
        tip->setScaleY(_sy);
        _layer->addChild(tip, kZEffect);
        // The blinking has no end of its own, one second a round, so the pointers are kept below
        // for clearHint to remove the tips.
        tip->runAction(sprig::RepeatForever::create(
            sprig::Sequence::create({sprig::FadeIn::create(0.5f), sprig::FadeOut::create(0.5f)})));
        _hintSprites[i] = tip;
    }
}

// Does nothing when no hint is shown, which lets showHint call it every time. The loop variable is
// a reference so that the stored pointers are reset too.
void BoardView::clearHint() {
    for (sprig::Sprite*& tip : _hintSprites) {
        if (tip != nullptr) {
            tip->removeFromParentAndCleanup(true);
            tip = nullptr;
        }
    }
}

void BoardView::showNoMoveNotice() {
    // Comes down to the middle, jumps once and waits; the level reshuffles the board when its 10T are over.
    const sprig::Size visible = sprig::Director::getInstance().getVisibleSize();
    const float T = _stepTime;
    // The pointer is overwritten without a look at the old one, so an earlier notice must have
    // been cleared before another is shown.
    _noMoveNotice = sprig::Sprite::create(GameManager::instance()->createResourceFileName("images/tst2.png"));
    _noMoveNotice->setAnchorPoint({0.5f, 0.5f});
    _noMoveNotice->setPosition(visible.width / 2, visible.height);
    _noMoveNotice->setScaleX(_sx);
    _noMoveNotice->setScaleY(_sy);
    _layer->addChild(_noMoveNotice, 2);
    // The steps add up to 2T + T + 2T + 5T = 10T. None of them removes the notice: it stays until
    // the NoMoveNoticeGone event calls clearNoMoveNotice.
    _noMoveNotice->runAction(sprig::Sequence::create(
        {sprig::MoveTo::create(2 * T, {visible.width / 2, visible.height / 2}), sprig::DelayTime::create(T),
         sprig::JumpBy::create(2 * T, {0, 0}, 10, 1), sprig::DelayTime::create(5 * T)}));
}

void BoardView::clearNoMoveNotice() {
    // The null check and the reset below let this be called with no notice up, or twice in a row.
    if (_noMoveNotice != nullptr) {
        _noMoveNotice->removeFromParentAndCleanup(true);
        _noMoveNotice = nullptr;
    }
}

}  // namespace kelvo
