// GameManager: every value the game remembers between runs, read from and written to the settings store on
// each call, plus the day stamp and language-specific file names.
#pragma once

#include "play/Items.h"
#include "rules/PurchaseRules.h"
#include "services/Singleton.h"

#include <string>

namespace kelvo {

class GameManager : public Singleton<GameManager> {
public:
    int getCoin();
    void setCoin(int coins);
    int getActorCurrentSM();
    void setActorCurrentSM(int lives);

    int getFinishedLevel();
    // Keeps the highest level passed: a lower or equal level writes nothing.
    void setFinishedLevel(int level);
    int getCurLevel();
    void setCurLevel(int level);

    int getLevelScore(int level);
    void setLevelScore(int level, int score);
    int getLevelStar(int level);
    void setLevelStar(int level, int stars);

    int getItemNum(int id);
    void setItemNum(int id, int count);

    // Each of these is one commit, its change counted against the values stored at that moment (so a second
    // window's purchases and spending count), and a kill leaves all of it or none.
    // The end of a level: score and level played; when passed (stars > 0) the stars and the unlock too.
    void applyLevelOutcome(int level, int score, int stars);
    // Leaving a level for the side menu: the score so far and the level played.
    void keepLevelProgress(int level, int score);
    // One of item `id` used: true when one was held (one fewer is stored now), false when none was (nothing
    // written).
    bool spendItem(int id);
    // A life taken: true when there was one.
    bool spendLife();
    // The pre-level boosters a level takes: what was held of each, both stored as 0 in one commit.
    struct Boosters {
        int line = 0;
        int colourBomb = 0;
    };
    Boosters takeBoosters();

    // Today's local date as year * 10000 + month * 100 + day, from the platform clock.
    int getCurrentDay();
    bool isGiveSomethingEveryDay();
    // The daily gift: 42 coins and one each of items 1003, 1001 and 1002, with the day it was given, in one
    // commit; nothing when the store says it was given today already (another window gave it).
    void giveSomethingEveryDay();

    // Buys the offer with the stored coins. When bought, the coins and the goods are stored as one commit, so
    // a kill leaves the purchase whole or not made at all; otherwise nothing is written.
    BuyOutcome buy(const Offer& offer);
    // The daily reward: the coins (none when 0) and the day's reward marked collected, in one commit; nothing
    // when the store says it was collected already (in another window).
    void collectDailyReward(int coins);

    // Defaults to today's day stamp.
    int getLastPlayDay();
    void setLastPlayDay(int day);
    int getContinuousPlayDays();
    void setContinuousPlayDays(int days);
    bool isRewardInCurrentDay();
    void setRewardInCurrentDay(bool taken);
    // The streak a launch moved to, in one commit; the reward flag only when given.
    void setPlayStreak(int lastPlayDay, int days, const bool* rewardTaken);

    bool isShowAd();
    bool isShowInterstitial();
    void setShowInterstitial(bool next);

    // "zh" + name on a device whose language is exactly "zh"; name unchanged otherwise.
    std::string createResourceFileName(const std::string& name);
};

}  // namespace kelvo
