// Engine-free rules of what the game stores: the settings change of each step of play.
#include "rules/StoredChanges.h"

#include <climits>

namespace kelvo {

namespace keys {
std::string levelScore(int level) { return "levelScore" + std::to_string(level); }
std::string levelStar(int level) { return "levelStar" + std::to_string(level); }
std::string item(int id) { return "levelId" + std::to_string(id); }
}  // namespace keys

sprig::SettingsChange levelOutcomeChange(int level, int score, int stars) {
    sprig::SettingsChange change = levelProgressChange(level, score);
    if (stars > 0) {
        change.raise(keys::kFinishedLevel, level);
        change.setInt(keys::levelStar(level), stars);
    }
    return change;
}

sprig::SettingsChange levelProgressChange(int level, int score) {
    sprig::SettingsChange change;
    change.setInt(keys::levelScore(level), score);
    change.setInt(keys::kCurLevel, level);
    return change;
}

// Counts taken down, never below 0 even when counted later against a count another window lowered meanwhile.
sprig::SettingsChange itemSpentChange(int id, int held) {
    sprig::SettingsChange change;
    if (held > 0) change.add(keys::item(id), -1, 0, 0);
    return change;
}

sprig::SettingsChange lifeSpentChange(int lives) {
    sprig::SettingsChange change;
    if (lives > 0) change.add(keys::kLives, -1, keys::kLivesAbsent, 0);
    return change;
}

sprig::SettingsChange boostersTakenChange(int lineBoosterId, int colourBombBoosterId) {
    sprig::SettingsChange change;
    change.setInt(keys::item(lineBoosterId), 0);
    change.setInt(keys::item(colourBombBoosterId), 0);
    return change;
}

// Coins and items go as amounts added, so a purchase written after another window's stays counted; a lives
// refill sets the count, as it does whatever the count was.
sprig::SettingsChange purchaseChange(const Offer& offer, const BuyResult& result, const Holdings& before) {
    sprig::SettingsChange change;
    if (result.outcome != BuyOutcome::Bought) return change;
    if (offer.goods == Goods::Lives) {
        change.setInt(keys::kLives, result.after.held);
    } else {
        change.add(keys::item(offer.itemId), result.after.held - before.held, 0, INT_MIN);
    }
    change.add(keys::kCoins, result.after.coins - before.coins, 0, 0);
    return change;
}

sprig::SettingsChange dailyGiftChange(int day, int storedGiftDay) {
    sprig::SettingsChange gift;
    if (storedGiftDay == day) return gift;
    gift.setInt(keys::kGiftDay, day);
    gift.add(keys::kCoins, 42);
    for (int id : {1003, 1001, 1002}) gift.add(keys::item(id), 1);
    return gift;
}

sprig::SettingsChange dailyRewardChange(int coins, bool collected) {
    sprig::SettingsChange reward;
    if (collected) return reward;
    if (coins > 0) reward.add(keys::kCoins, coins);
    reward.setBool(keys::kRewardTaken, true);
    return reward;
}

}  // namespace kelvo
