// The game's application object: what happens at launch and when the game goes to and comes from the background.
#include "shell/AppDelegate.h"

#include "services/GameManager.h"
#include "rules/StreakRules.h"
#include "shell/Navigator.h"
#include "sprig/Audio.h"
#include "sprig/Director.h"

namespace kelvo {

bool AppDelegate::applicationDidFinishLaunching() {
    sprig::Director& director = sprig::Director::getInstance();
    director.setAnimationInterval(1.0 / 60);
    updatePlayStreakAndGift();
    director.runWithScene(Navigator::makeScreen(ScreenId::Title));
    return true;
}

void AppDelegate::updatePlayStreakAndGift() {
    GameManager* gm = GameManager::instance();
    const int today = gm->getCurrentDay();
    const StreakState stored{gm->getLastPlayDay(), gm->getContinuousPlayDays(), gm->isRewardInCurrentDay()};
    const StreakState next = streakAfterLaunch(stored, today);
    if (next != stored) {
        // The reward flag is written only when the day moved on; the same day leaves it as it was stored.
        gm->setPlayStreak(next.lastPlayDay, next.streak, stored.lastPlayDay != today ? &next.rewardCollected : nullptr);
    }
    if (!gm->isGiveSomethingEveryDay()) gm->giveSomethingEveryDay();
}

void AppDelegate::applicationDidEnterBackground() {
    sprig::Director::getInstance().stopAnimation();
    sprig::audio().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    sprig::Director::getInstance().startAnimation();
    sprig::audio().resumeBackgroundMusic();
}

}  // namespace kelvo
