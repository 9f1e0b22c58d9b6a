// The scrolling level map: builds tiles, icons, stars and numbers, follows one finger, opens levels on a tap.
#include "screens/MapSprite.h"

#include <string>

#include "play/PlayRules.h"
#include "services/AdHelper.h"
#include "services/GameManager.h"
#include "services/MusicHelper.h"
#include "shell/Layout.h"
#include "shell/Navigator.h"
#include "shell/ScreenFactory.h"
#include "shell/Tags.h"
#include "sprig/Action.h"
#include "sprig/Director.h"
#include "sprig/Json.h"
#include "sprig/Log.h"
#include "sprig/Menu.h"
#include "sprig/Sprite.h"

namespace kelvo {

MapSprite* MapSprite::create(MapLayer* parent) {
    return createLayer<MapSprite>([&](MapSprite& m) {
        m.scroll = MapScroll();
        m.parent = parent;
        m.unlockedCount = kelvo::unlockedCount(GameManager::instance()->getFinishedLevel());
        m.focusLevel = kelvo::focusLevel(GameManager::instance()->getCurLevel(), m.unlockedCount);
        m.animationTime = 0.2f;
    });
}

void MapSprite::createSubSprite(sprig::Node* target, const std::string& file, float x, float y, float ax, float ay) {
    const MapOffset o = scroll.offset();
    Layout(sx, sy, 0, 0).createSubSprite(target, file, x, y, ax, ay, o.x, o.y);
}

bool MapSprite::init() {
    if (!sprig::Layer::init()) return false;
    setTouchEnabled(true);
    const Layout L = Layout::fromVisibleSize();
    sx = L.sx;
    sy = L.sy;
    // On a screen of another shape the margins beside the design show more of the map: it scrolls so far that
    // its own tiles cover them, never the drawn-out edge of its border tiles.
    const sprig::Rect screen = sprig::Director::getInstance().getScreenRect();
    margins = {-screen.x, screen.x + screen.width - L.W, -screen.y, screen.y + screen.height - L.H};
    scroll.reset({0, 0}, sx, sy, margins);

    sprig::Layer* inner = sprig::Layer::create();
    for (int k = 1; k <= kMapTileCount; ++k) createSubSprite(inner, mapTileName(k), mapTileX(k), mapTileY(k), 0, 0);
    // The tiles on the map's border go on past it, so a screen wider or taller than the design shows no black.
    // The tiles are the layer's children in the order they were added, tile k at index k - 1.
    int k = 0;
    for (sprig::Node* node : inner->getChildren()) {
        auto* tile = dynamic_cast<sprig::Sprite*>(node);
        ++k;
        if (tile == nullptr) continue;
        unsigned sides = 0;
        if ((k - 1) % 3 == 0) sides |= sprig::Sprite::kFillLeft;
        if ((k - 1) % 3 == 2) sides |= sprig::Sprite::kFillRight;
        if (k <= 3) sides |= sprig::Sprite::kFillBelow;
        if (k > kMapTileCount - 3) sides |= sprig::Sprite::kFillAbove;
        tile->setScreenFill(sides);
    }

    sprig::SpriteBatch* holder = Layout::addStripHolder(this, kDigitsSmall);

    sprig::Menu* icons = sprig::Menu::create();
    icons->setPosition(0, 0);
    icons->setAnchorPoint({0, 0});
    GameManager* gm = GameManager::instance();
    for (int level = 1; level <= unlockedCount; ++level) {
        const LevelIcon& e = levelIcon(level);
        const std::string icon = "images/mapicon" + std::to_string(e.mode) + ".png";
        icons->addChild(L.item(
            icon, icon, {e.x * sx, e.y * sy}, {0.5f, 0.5f}, [this](sprig::Ref* s) { menuStartGameCallback(s); },
            level));

        const int stars = starPictureIndex(gm->getLevelStar(level));
        L.addSprite(this, "images/x" + std::to_string(stars) + ".png", {e.x * sx, (e.y - 30) * sy}, {0.5f, 0.5f}, 2);

        const std::vector<int> digits = playrules::levelDigits(level);
        const std::vector<float> offsets = iconDigitOffsets(static_cast<int>(digits.size()));
        for (std::size_t i = 0; i < digits.size(); ++i) {
            sprig::Sprite* d =
                sprig::Sprite::createWithTexture(holder->getTexture(), Layout::digitRect(digits[i], kDigitsSmall));
            d->setPosition((e.x + offsets[i]) * sx, e.y * sy);
            d->setAnchorPoint({0.5f, 0.5f});
            d->setScaleX(sx);
            d->setScaleY(sy);
            addChild(d, 2);
        }
    }
    inner->addChild(icons, 1, tags::kLevelIconMenu);
    inner->setPosition(0, 0);
    inner->setAnchorPoint({0, 0});
    addChild(inner, 1, tags::kLevelMapInner);

    const MapOffset focus = focusOffset(focusLevel, sx, sy, L.W, L.H, margins);
    scroll.reset(focus, sx, sy, margins);
    setPosition(focus.x, focus.y);
    return true;
}

void MapSprite::describe(sprig::JsonWriter& out) const {
    sprig::Layer::describe(out);
    out.key("map");
    out.beginObject();
    out.key("state");
    out.value(static_cast<int>(scroll.state()));
    out.key("offset");
    out.beginArray();
    out.value(scroll.offset().x);
    out.value(scroll.offset().y);
    out.endArray();
    out.key("unlocked");
    out.value(unlockedCount);
    out.key("focus");
    out.value(focusLevel);
    out.endObject();
}

void MapSprite::onEnter() {
    sprig::Layer::onEnter();
    // The icons lie under the world map's frame: its buttons (menu, shop, coin and lives bars) must win a
    // touch that also lands on an icon, so the icon menu is served after every other menu (and still before
    // the map's own drag at priority 0).
    if (sprig::Menu* icons = levelIconMenu())
        sprig::Director::getInstance().getTouchDispatcher().setPriority(sprig::TouchDispatcher::kMenuPriority + 1,
                                                                        icons);
}

void MapSprite::registerWithTouchDispatcher() {
    // Touch handling switched back on: a drag cut off while it was off never ended, so start afresh from
    // where the map lies now rather than stay tracking a finger that is gone.
    if (scroll.state() == MapScroll::Tracking) scroll.reset({getPositionX(), getPositionY()}, sx, sy, margins);
    sprig::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, 0, true);
}

bool MapSprite::onTouchBegan(sprig::Touch* touch) {
    const sprig::Vec2 p = touch->getLocation();
    return scroll.began(p.x, p.y);
}

void MapSprite::onTouchMoved(sprig::Touch* touch) {
    bool unexpected = false;
    const sprig::Vec2 p = touch->getLocation();
    const MapOffset o = scroll.moved(p.x, p.y, &unexpected);
    if (unexpected) sprig::log("MapSprite - Unexpected state!");
    setPosition(o.x, o.y);
}

void MapSprite::onTouchEnded(sprig::Touch* touch) {
    bool unexpected = false;
    const sprig::Vec2 p = touch->getLocation();
    scroll.ended(p.x, p.y, &unexpected);
    if (unexpected) sprig::log("MapSprite - Unexpected state!");
}

void MapSprite::onTouchCancelled(sprig::Touch* touch) {
    // A cancelled drag ends like a lift, so the map stays scrollable.
    onTouchEnded(touch);
}

void MapSprite::menuStartGameCallback(sprig::Ref* sender) {
    GameManager* gm = GameManager::instance();
    if (gm->isShowInterstitial()) {
        const bool shown = AdHelper::instance()->showInterstitial();
        gm->setShowInterstitial(false);
        // The ad takes this tap. Where none came up (ads off, no host, or its call failed) the tap goes on as
        // an ordinary one, so no tap on an icon is ever dead; the stored alternation still flips.
        if (shown) return;
    } else {
        gm->setShowInterstitial(true);
    }
    AdHelper::instance()->showAd(false);

    auto* icon = dynamic_cast<sprig::Node*>(sender);
    const int level = icon ? icon->getTag() : -1;
    if (level == -1) return;

    if (gm->getActorCurrentSM() >= 1) {
        MusicHelper::instance()->playEffect(1);
        // Opened on the next frame, not inside the tap.
        runAction(sprig::Sequence::create(
            {sprig::CallFuncN::create([this, level](sprig::Node* n) { cleanTstTipAndDoEffect(n, level); })}));
        return;
    }
    // No lives: the lives dialog, as from the lives bar (the map does not scroll under it).
    Navigator::push(this, DialogId::BuyLives);
}

void MapSprite::cleanTstTipAndDoEffect(sprig::Node*, int level) {
    Navigator::push(this, DialogId::StartGame, {.level = level, .entranceTime = animationTime});
}

sprig::Menu* MapSprite::levelIconMenu() const {
    sprig::Node* inner = getChildByTag(tags::kLevelMapInner);
    return inner != nullptr ? dynamic_cast<sprig::Menu*>(inner->getChildByTag(tags::kLevelIconMenu)) : nullptr;
}

}  // namespace kelvo
