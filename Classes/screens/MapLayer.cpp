// The world map screen: builds the level map and the top and bottom frame, refreshes coins and lives each frame.
#include "screens/MapLayer.h"

#include <string>

#include "rules/MapRules.h"
#include "screens/MapSprite.h"
#include "services/GameManager.h"
#include "services/MusicHelper.h"
#include "shell/Layout.h"
#include "shell/Navigator.h"
#include "shell/ScreenFactory.h"
#include "shell/Tags.h"
#include "sprig/Label.h"
#include "sprig/Menu.h"
#include "sprig/Sprite.h"

namespace kelvo {

namespace {

// The digit strips' outline brown and, for a 30 point label, about their outline's share of the glyph size.
constexpr sprig::Color3B kDigitOutlineBrown{0x5A, 0x3A, 0x22};
constexpr float kCoinOutlineWidth = 3;

std::string fullIndicatorFile(int lives) {
    return Layout::localised(lives == 5 ? "images/full.png" : "images/full_no.png");
}

}  // namespace

sprig::Scene* MapLayer::scene() { return sceneWithLayer<MapLayer>(); }

MapLayer* MapLayer::create() { return createLayer<MapLayer>(); }

bool MapLayer::init() {
    if (!sprig::Layer::init()) return false;
    const Layout L = Layout::fromVisibleSize();
    sx = L.sx;
    sy = L.sy;
    GameManager* gm = GameManager::instance();

    MapSprite* map = MapSprite::create(this);
    if (map) addChild(map, 1, tags::kLevelMap);

    sprig::Menu* menu = sprig::Menu::createWithItems({
        L.item("images/an_cd.png", "images/an_cd2.png", {0, 0}, {0.15f, 0.15f},
               [this](sprig::Ref* s) { menuMenuCallback(s); }),
        L.localisedItem("images/maplayer_shop.png", "images/maplayer_shop.png", {480 * sx, 0}, {1, 0},
                        [this](sprig::Ref* s) { menuShopCallback(s); }),
        L.item("images/maplayer_gbdb.png", "images/maplayer_gbdb.png", {0, 760 * sy}, {0, 0.5f},
               [this](sprig::Ref* s) { menuGbdbCallback(s); }),
        L.item("images/maplayer_smzdb.png", "images/maplayer_smzdb.png", {480 * sx, 760 * sy}, {1, 0.5f},
               [this](sprig::Ref* s) { menuSmzdbCallback(s); }),
    });
    menu->setPosition(0, 0);
    addChild(menu, 2, tags::kMainMenu);
    setControls({.mainMenu = menu, .levelIcons = map ? map->levelIconMenu() : nullptr, .mapDrag = map});

    // The grass along the bottom edge goes on to the sides of a wide screen.
    L.addSprite(this, "images/maplayer_bottom.png", {L.W / 2, 0}, {0.5f, 0}, 2)
        ->setScreenFill(sprig::Sprite::kFillLeft | sprig::Sprite::kFillRight);
    coinLabel = L.addLabel(this, std::to_string(gm->getCoin()), 30, {130 * sx, 760 * sy}, {0.5f, 0.5f}, 2);
    // In the look of the digit strips every other number uses: bold white with a brown ring.
    coinLabel->setBold(true);
    coinLabel->setOutline(kCoinOutlineWidth, kDigitOutlineBrown);

    stripHolder = sprig::SpriteBatch::create(kDigitsLarge.file);
    addChild(stripHolder, 0);
    const int lives = gm->getActorCurrentSM();
    livesDigit =
        sprig::Sprite::createWithTexture(stripHolder->getTexture(), Layout::digitRect(stripDigit(lives), kDigitsLarge));
    livesDigit->setPosition(300 * sx, 760 * sy);
    livesDigit->setAnchorPoint({0.5f, 0.5f});
    livesDigit->setScaleX(0.5f * sx);
    livesDigit->setScaleY(0.5f * sy);
    addChild(livesDigit, 2);

    if (MusicHelper::instance()->getIsPlayMusic()) MusicHelper::instance()->playBackgroundMusic(2);

    fullIndicator = L.addSprite(this, fullIndicatorFile(lives), {390 * sx, 760 * sy}, {0.5f, 0.5f}, 2);
    shownLives = lives;
    schedule([this](float dt) { refreshCoinAndSM(dt); }, "refreshCoinAndSM");
    return true;
}

void MapLayer::refreshCoinAndSM(float) {
    GameManager* gm = GameManager::instance();
    coinLabel->setString(std::to_string(gm->getCoin()));
    // The lives pictures change only with the count: looking their textures up again every frame would only
    // repeat the same work (and, with a picture missing, its log line).
    const int lives = gm->getActorCurrentSM();
    if (lives == shownLives) return;
    shownLives = lives;
    // A hand-edited lives count outside the strip shows its nearest digit instead of a cell beyond the strip.
    livesDigit->setTextureRect(Layout::digitRect(stripDigit(lives), kDigitsLarge));
    if (sprig::Texture* t = sprig::TextureCache::instance().addImage(fullIndicatorFile(lives)))
        fullIndicator->setTexture(t);
}

void MapLayer::menuGbdbCallback(sprig::Ref*) {}

void MapLayer::menuSmzdbCallback(sprig::Ref*) {
    // The side menu may still show (its switches give this menu back): the lives dialog takes its place.
    Navigator::popAll(this, DialogId::SideMenu);
    MusicHelper::instance()->playEffect(1);
    Navigator::push(this, DialogId::BuyLives);
}

void MapLayer::menuShopCallback(sprig::Ref*) {
    Navigator::popAll(this, DialogId::SideMenu);  // as for the lives dialog
    MusicHelper::instance()->playEffect(1);
    Navigator::push(this, DialogId::Shop);
}

void MapLayer::menuMenuCallback(sprig::Ref*) {
    // After a switch in the side menu the main menu is on again and is served before the corner button that
    // lies over this one: a press then closes the side menu instead of stacking a second one.
    if (Navigator::dismiss(this, DialogId::SideMenu)) return;
    MusicHelper::instance()->playEffect(1);
    Navigator::push(this, DialogId::SideMenu);
}

}  // namespace kelvo
