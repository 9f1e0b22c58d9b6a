// The daily reward dialog, laid out on its own 640 x 960 design, paying the streak reward when it closes.
#include "dialogs/DailyRewardLayer.h"

#include "services/GameManager.h"
#include "rules/StreakRules.h"
#include "shell/Navigator.h"
#include "sprig/Menu.h"

namespace kelvo {

namespace {
constexpr float kRaise = 763;  // the content is built this far above the screen and dropped in by the opener
}

sprig::Scene* DailyRewardLayer::scene(sprig::Layer* opener) {
    return dialogScene<DailyRewardLayer>(
        opener, [](DailyRewardLayer& d) { d.streakDays = GameManager::instance()->getContinuousPlayDays(); });
}

bool DailyRewardLayer::init() {
    if (!initDialog()) return false;
    const Layout L = Layout::fromVisibleSize(640, 960);
    sx = L.sx;
    sy = L.sy;
    const float raise = kRaise * sy;

    L.addSprite(this, "images/dailyreward_bg.png", {L.W / 2, L.H / 2 + raise}, {0.5f, 0.5f}, 0, 0);
    L.addLocalisedSprite(this, "images/dailyreward_title.png", {L.W / 2, 730 * sy + raise}, {0.5f, 0.5f}, 0, 0);

    const int streak = GameManager::instance()->getContinuousPlayDays();
    struct Slot {
        int day;
        const char* reached;
        const char* notYet;
        float x, y, ax;
    } slots[] = {
        {1, "images/dailyreward_reward_1.png", "images/dailyreward_rewarded_1.png", 300, 580, 1},
        {2, "images/dailyreward_reward_1.png", "images/dailyreward_rewarded_1.png", 340, 580, 0},
        {3, "images/dailyreward_reward_1.png", "images/dailyreward_rewarded_1.png", 300, 350, 1},
        {4, "images/dailyreward_reward_2.png", "images/dailyreward_rewarded_2.png", 340, 350, 0},
    };
    for (const Slot& s : slots)
        L.addSprite(this, streak >= s.day ? s.reached : s.notYet, {s.x * sx, s.y * sy + raise}, {s.ax, 0.5f}, 0, 0);

    sprig::Menu* menu = sprig::Menu::createWithItems({L.closeItem(
        {510 * sx, 700 * sy + raise}, {0.5f, 0.5f}, [this](sprig::Ref* s) { menuCallback_backbutton(s); })});
    menu->setPosition(0, 0);
    addChild(menu, 1);

    scheduleOnce([this](float dt) { close_Schedule(dt); }, 2.0f, "close");
    return true;
}

void DailyRewardLayer::menuCallback_backbutton(sprig::Ref*) { closeDialog(); }

void DailyRewardLayer::close_Schedule(float) { closeDialog(); }

void DailyRewardLayer::closeDialog() {
    if (paid) return;  // the button and the timer in one frame still pay once
    paid = true;
    GameManager::instance()->collectDailyReward(dailyRewardCoins(streakDays));
    unscheduleAllCallbacks();
    // This dialog alone goes, never the side menu opened meanwhile; the start menu comes back unless that is open.
    Navigator::pop(this);
}

}  // namespace kelvo
