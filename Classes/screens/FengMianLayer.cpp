// The title screen: builds the cover, plays the title music and opens the daily reward when it is due.
#include "screens/FengMianLayer.h"

#include "services/GameManager.h"
#include "services/MusicHelper.h"
#include "shell/Layout.h"
#include "shell/Navigator.h"
#include "shell/ScreenFactory.h"
#include "shell/Tags.h"
#include "sprig/Action.h"
#include "sprig/Menu.h"
#include "sprig/Sprite.h"

namespace kelvo {

namespace {

struct Fruit {
    const char* file;
    float x, y;
};

constexpr Fruit kFruit[] = {
    {"images/f_pingguo3.png", 318, 546}, {"images/f_caomei2.png", 201, 525},  {"images/f_li.png", 253, 484},
    {"images/f_caomei1.png", 202, 429},  {"images/f_xigua2.png", 282, 412},   {"images/f_xiangjiao.png", 170, 332},
    {"images/f_pingguo2.png", 220, 350}, {"images/f_pingguo1.png", 310, 332}, {"images/f_xigua.png", 240, 260},
};

}  // namespace

sprig::Scene* FengMianLayer::scene() { return sceneWithLayer<FengMianLayer>(); }

FengMianLayer* FengMianLayer::create() { return createLayer<FengMianLayer>(); }

void FengMianLayer::createSubSprite(sprig::Node* target, const std::string& file, float x, float y, float ax,
                                    float ay) {
    Layout(sx, sy, 0, 0).createSubSprite(target, file, x, y, ax, ay);
}

bool FengMianLayer::init() {
    if (!sprig::Layer::init()) return false;
    const Layout L = Layout::fromVisibleSize();
    sx = L.sx;
    sy = L.sy;

    L.addSprite(this, "images/fengmian_db.jpg", {L.W / 2, L.H / 2}, {0.5f, 0.5f}, 0, 0)->setFillsScreen(true);

    sprig::Layer* decoration = sprig::Layer::create();
    decoration->setPosition(0, 0);
    for (const Fruit& f : kFruit) createSubSprite(decoration, f.file, f.x, f.y, 0.5f, 0.5f);
    addChild(decoration, 1);

    sprig::Sprite* logo = L.addLocalisedSprite(this, "images/fengmian_logo.png", {L.W / 2, 650 * sy}, {0.5f, 0.5f}, 2);
    logo->runAction(sprig::RepeatForever::create(sprig::JumpBy::create(2.0f, {0, 0}, 10, 1)));

    sprig::MenuItemImage* start = L.localisedItem("images/an_ksyx.png", "images/an_ksyx2.png", {L.W / 2, 0},
                                                  {0.5f, 0.25f}, [this](sprig::Ref* s) { menuStartCallback(s); });
    sprig::Menu* startMenu = sprig::Menu::createWithItems({start});
    startMenu->setPosition(0, 0);
    addChild(startMenu, 1, tags::kMainMenu);

    sprig::Menu* cornerMenu = sprig::Menu::create();
    cornerMenu->setPosition(0, 0);
    addChild(cornerMenu, 3, tags::kTitleSecondMenu);
    cornerMenu->addChild(L.item("images/an_cd.png", "images/an_cd2.png", {0, 0}, {0.15f, 0.15f},
                                [this](sprig::Ref* s) { menuMenuCallback(s); }));

    // The grass along the bottom edge goes on to the sides of a wide screen.
    L.addSprite(this, "images/fengmian_bottom.png", {L.W / 2, 0}, {0.5f, 0}, 2)
        ->setScreenFill(sprig::Sprite::kFillLeft | sprig::Sprite::kFillRight);

    setControls({.mainMenu = startMenu});

    if (MusicHelper::instance()->getIsPlayMusic()) MusicHelper::instance()->playBackgroundMusic(1);
    scheduleOnce([this](float dt) { showDailyReward_Schedule(dt); }, 0.1f, "showDailyReward");
    return true;
}

void FengMianLayer::showDailyReward_Schedule(float) {
    if (GameManager::instance()->isRewardInCurrentDay()) return;
    Navigator::push(this, DialogId::DailyReward);  // the start menu stays off until it pays
}

void FengMianLayer::menuStartCallback(sprig::Ref*) {
    MusicHelper::instance()->playEffect(6);
    Navigator::showScreen(ScreenId::WorldMap);
}

void FengMianLayer::menuMenuCallback(sprig::Ref*) {
    // The corner menu stays on while the side menu shows and is served before the side menu's own corner
    // button (it was signed up first), so a second press lands here: it closes the side menu, as the corner
    // button over it would, instead of stacking a second one.
    if (Navigator::dismiss(this, DialogId::SideMenu)) return;
    // The corner menu also stays on under the help page, which has no menu of this screen to switch off: the
    // button waits for the page to close rather than lay a second side menu and help page over it.
    if (Navigator::isShown(this, DialogId::Help)) return;
    MusicHelper::instance()->playEffect(1);
    Navigator::push(this, DialogId::SideMenu);
}

}  // namespace kelvo
