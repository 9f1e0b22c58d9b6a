// GameManager: reads the stored values and commits the changes the store rules yield, one commit a step of play.
#include "services/GameManager.h"

#include "rules/StoredChanges.h"
#include "sprig/Platform.h"
#include "sprig/Settings.h"

namespace kelvo {
namespace {

// Each getter and setter goes straight to the settings store, and the class keeps no copy, so a
// read sees whatever is stored at that moment. Changes that touch several values, or depend on a
// stored one, take one of two routes. When the arguments are enough, a ready-made change goes to
// commit; when the stored value matters, update hands the store to a lambda that reads it and
// returns the change. The rule functions decide what changes, and an empty change means there was
// nothing to take.
int readInt(std::string_view key, int fallback) { return sprig::settings().getInt(key, fallback); }

void writeInt(const std::string& key, int value) { sprig::settings().setInt(key, value); }

}  // namespace

int GameManager::getCoin() { return readInt(keys::kCoins, 0); }
void GameManager::setCoin(int coins) { writeInt(keys::kCoins, coins); }
// A missing count reads as kLivesAbsent rather than 0. spendLife and buy use the same fallback, so
// keep the three in step or the rules will judge a fresh store differently.
int GameManager::getActorCurrentSM() { return readInt(keys::kLives, keys::kLivesAbsent); }
void GameManager::setActorCurrentSM(int lives) { writeInt(keys::kLives, lives); }

int GameManager::getFinishedLevel() { return readInt(keys::kFinishedLevel, 0); }

void GameManager::setFinishedLevel(int level) {
    if (level > getFinishedLevel())
        sprig::settings().commit(sprig::SettingsChange().raise(keys::kFinishedLevel, level));
}

// With nothing stored the current level is 1 while the highest finished level is 0.
int GameManager::getCurLevel() { return readInt(keys::kCurLevel, 1); }
void GameManager::setCurLevel(int level) { writeInt(keys::kCurLevel, level); }

int GameManager::getLevelScore(int level) { return readInt(keys::levelScore(level), 0); }
void GameManager::setLevelScore(int level, int score) { writeInt(keys::levelScore(level), score); }
int GameManager::getLevelStar(int level) { return readInt(keys::levelStar(level), 0); }
void GameManager::setLevelStar(int level, int stars) { writeInt(keys::levelStar(level), stars); }

int GameManager::getItemNum(int id) { return readInt(keys::item(id), 0); }
void GameManager::setItemNum(int id, int count) { writeInt(keys::item(id), count); }

void GameManager::applyLevelOutcome(int level, int score, int stars) {
    sprig::settings().commit(levelOutcomeChange(level, score, stars));
}

void GameManager::keepLevelProgress(int level, int score) {
    sprig::settings().commit(levelProgressChange(level, score));
}

bool GameManager::spendItem(int id) {
    bool spent = false;
    // The count is read inside the update, not beforehand, so the decision and the write rest on
    // the same value. The lambda sets the captured flag, which is valid only once update has
    // returned.
    sprig::settings().update([&](const sprig::SettingsStore& stored) {
        sprig::SettingsChange change = itemSpentChange(id, stored.getInt(keys::item(id), 0));
        spent = !change.empty();
        return change;
    });
    return spent;
}

bool GameManager::spendLife() {
    bool spent = false;
    sprig::settings().update([&](const sprig::SettingsStore& stored) {
        sprig::SettingsChange change = lifeSpentChange(stored.getInt(keys::kLives, keys::kLivesAbsent));
        spent = !change.empty();
        return change;
    });
    return spent;
}

GameManager::Boosters GameManager::takeBoosters() {
    Boosters held;
    sprig::settings().update([&](const sprig::SettingsStore& stored) {
        // The counts returned are read in the same update that zeroes them, so a booster cannot be
        // cleared without being reported. The order must match the fields of Boosters: line first,
        // then colour bomb.
        held = {stored.getInt(keys::item(kItemLineBooster), 0), stored.getInt(keys::item(kItemColourBombBooster), 0)};
        return boostersTakenChange(kItemLineBooster, kItemColourBombBooster);
    });
    return held;
}

int GameManager::getCurrentDay() {
    const sprig::LocalDate d = sprig::clock().localDate();
    // Month 3 and day 9 add 309 to the year times 10000. Later days give larger stamps, but the
    // difference between two stamps is not a number of days.
    return d.year * 10000 + d.month * 100 + d.day;
}

// The fallback 0 never equals a real stamp, so a store with no gift day counts as not given yet.
bool GameManager::isGiveSomethingEveryDay() { return readInt(keys::kGiftDay, 0) == getCurrentDay(); }

void GameManager::giveSomethingEveryDay() {
    const int today = getCurrentDay();
    sprig::settings().update(
        [&](const sprig::SettingsStore& stored) { return dailyGiftChange(today, stored.getInt(keys::kGiftDay, 0)); });
}

BuyOutcome GameManager::buy(const Offer& offer) {
    const bool lives = offer.goods == Goods::Lives;
    BuyOutcome outcome = BuyOutcome::ShortOfCoins;
    // The holdings are read inside the store's write: another window's purchase since is counted.
    sprig::settings().update([&](const sprig::SettingsStore& stored) {
        // The second holding is lives or the count of the offered item, depending on the goods.
        const Holdings before{stored.getInt(keys::kCoins, 0), lives ? stored.getInt(keys::kLives, keys::kLivesAbsent)
                                                                    : stored.getInt(keys::item(offer.itemId), 0)};
        // The qualifier is needed: inside this method a plain buy would find the member and hide
        // the free function that holds the purchase rules.
        const BuyResult result = kelvo::buy(before, offer);
        outcome = result.outcome;
        return purchaseChange(offer, result, before);
    });
    return outcome;
}

void GameManager::collectDailyReward(int coins) {
    sprig::settings().update([&](const sprig::SettingsStore& stored) {
        return dailyRewardChange(coins, stored.getBool(keys::kRewardTaken, false));
    });
}

// With no day stored this answers today, so the launch's streak step sees a first run as the same
// day and leaves the reward flag unwritten.
int GameManager::getLastPlayDay() { return readInt(keys::kLastPlayDay, getCurrentDay()); }
void GameManager::setLastPlayDay(int day) { writeInt(keys::kLastPlayDay, day); }
int GameManager::getContinuousPlayDays() { return readInt(keys::kStreakDays, 0); }
void GameManager::setContinuousPlayDays(int days) { writeInt(keys::kStreakDays, days); }
bool GameManager::isRewardInCurrentDay() { return sprig::settings().getBool(keys::kRewardTaken, false); }
void GameManager::setRewardInCurrentDay(bool taken) { sprig::settings().setBool(keys::kRewardTaken, taken); }

void GameManager::setPlayStreak(int lastPlayDay, int days, const bool* rewardTaken) {
    sprig::SettingsChange streak;
    // A null pointer means leave the stored flag alone, which differs from passing false.
    if (rewardTaken) streak.setBool(keys::kRewardTaken, *rewardTaken);
    streak.setInt(keys::kLastPlayDay, lastPlayDay);
    streak.setInt(keys::kStreakDays, days);
    sprig::settings().commit(streak);
}

bool GameManager::isShowAd() { return sprig::settings().getBool("showAd", true); }
bool GameManager::isShowInterstitial() { return sprig::settings().getBool("isShowInterstitial_next", false); }
void GameManager::setShowInterstitial(bool next) { sprig::settings().setBool("isShowInterstitial_next", next); }

std::string GameManager::createResourceFileName(const std::string& name) {
    // The prefix goes before the whole string, folder included: "images/a.png" becomes
    // "zhimages/a.png".
    if (sprig::deviceLanguage() == "zh") {
        return "zh" + name;
    }
    return name;
}

}  // namespace kelvo
