// GameManager: the settings keys, their types and defaults, and the services built on them.
#include "services/GameManager.h"

#include "sprig/Platform.h"
#include "sprig/Settings.h"

namespace kelvo {
namespace {

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

int readInt(std::string_view key, int fallback) { return sprig::settings().getInt(key, fallback); }

void writeInt(const std::string& key, int value) { sprig::settings().setInt(key, value); }

}  // namespace

int GameManager::getCoin() { return readInt("actorCoinNum", 0); }
void GameManager::setCoin(int coins) { writeInt("actorCoinNum", coins); }
int GameManager::getActorCurrentSM() { return readInt("actorCurrentSMNum", 5); }
void GameManager::setActorCurrentSM(int lives) { writeInt("actorCurrentSMNum", lives); }

int GameManager::getFinishedLevel() { return readInt("finishedLevel", 0); }

void GameManager::setFinishedLevel(int level) {
    if (level > getFinishedLevel()) {
        writeInt("finishedLevel", level);
    }
}

int GameManager::getCurLevel() { return readInt("curLevel", 1); }
void GameManager::setCurLevel(int level) { writeInt("curLevel", level); }

int GameManager::getLevelScore(int level) { return readInt(numbered("levelScore", level), 0); }
void GameManager::setLevelScore(int level, int score) { writeInt(numbered("levelScore", level), score); }
int GameManager::getLevelStar(int level) { return readInt(numbered("levelStar", level), 0); }
void GameManager::setLevelStar(int level, int stars) { writeInt(numbered("levelStar", level), stars); }

int GameManager::getItemNum(int id) { return readInt(numbered("levelId", id), 0); }
void GameManager::setItemNum(int id, int count) { writeInt(numbered("levelId", id), count); }

int GameManager::getCurrentDay() {
    const sprig::LocalDate d = sprig::clock().localDate();
    return d.year * 10000 + d.month * 100 + d.day;
}

bool GameManager::isGiveSomethingEveryDay() { return readInt("giveSomethingEveryDay", 0) == getCurrentDay(); }

void GameManager::giveSomethingEveryDay() {
    sprig::SettingsChange gift;
    gift.setInt("giveSomethingEveryDay", getCurrentDay());
    gift.setInt("actorCoinNum", addCapped(getCoin(), 42));
    for (int id : {kItemScissors, kItemExtraMoves, kItemBrush}) {
        gift.setInt(numbered("levelId", id), addCapped(getItemNum(id), 1));
    }
    sprig::settings().commit(gift);
}

BuyOutcome GameManager::buy(const Offer& offer) {
    const bool lives = offer.goods == Goods::Lives;
    const Holdings before{getCoin(), lives ? getActorCurrentSM() : getItemNum(offer.itemId)};
    const BuyResult result = kelvo::buy(before, offer);
    if (result.outcome != BuyOutcome::Bought) return result.outcome;
    sprig::SettingsChange purchase;
    purchase.setInt(lives ? std::string("actorCurrentSMNum") : numbered("levelId", offer.itemId), result.after.held);
    purchase.setInt("actorCoinNum", result.after.coins);
    sprig::settings().commit(purchase);
    return result.outcome;
}

void GameManager::collectDailyReward(int coins) {
    sprig::SettingsChange reward;
    if (coins > 0) reward.setInt("actorCoinNum", addCapped(getCoin(), coins));
    reward.setBool("RewardInCurrentDay", true);
    sprig::settings().commit(reward);
}

int GameManager::getLastPlayDay() { return readInt("LastPlayDay", getCurrentDay()); }
void GameManager::setLastPlayDay(int day) { writeInt("LastPlayDay", day); }
int GameManager::getContinuousPlayDays() { return readInt("ContinuousPlayDays", 0); }
void GameManager::setContinuousPlayDays(int days) { writeInt("ContinuousPlayDays", days); }
bool GameManager::isRewardInCurrentDay() { return sprig::settings().getBool("RewardInCurrentDay", false); }
void GameManager::setRewardInCurrentDay(bool taken) { sprig::settings().setBool("RewardInCurrentDay", taken); }

void GameManager::setPlayStreak(int lastPlayDay, int days, const bool* rewardTaken) {
    sprig::SettingsChange streak;
    if (rewardTaken) streak.setBool("RewardInCurrentDay", *rewardTaken);
    streak.setInt("LastPlayDay", lastPlayDay);
    streak.setInt("ContinuousPlayDays", days);
    sprig::settings().commit(streak);
}

bool GameManager::isShowAd() { return sprig::settings().getBool("showAd", true); }
bool GameManager::isShowInterstitial() { return sprig::settings().getBool("isShowInterstitial_next", false); }
void GameManager::setShowInterstitial(bool next) { sprig::settings().setBool("isShowInterstitial_next", next); }

std::string GameManager::createResourceFileName(const std::string& name) {
    if (sprig::deviceLanguage() == "zh") {
        return "zh" + name;
    }
    return name;
}

}  // namespace kelvo
