// Engine-free rules of what the game stores: each yields the one settings change a step of play makes, from the
// holdings it read, so the store commits it whole (and counts it against the values stored at that moment).
#pragma once

#include <string>

#include "rules/PurchaseRules.h"
#include "sprig/Settings.h"

namespace kelvo {

// The settings keys and what a key never written reads as.
namespace keys {
inline constexpr const char* kCoins = "actorCoinNum";
inline constexpr const char* kLives = "actorCurrentSMNum";
inline constexpr int kLivesAbsent = 5;
inline constexpr const char* kFinishedLevel = "finishedLevel";
inline constexpr const char* kCurLevel = "curLevel";
inline constexpr const char* kGiftDay = "giveSomethingEveryDay";
inline constexpr const char* kRewardTaken = "RewardInCurrentDay";
inline constexpr const char* kLastPlayDay = "LastPlayDay";
inline constexpr const char* kStreakDays = "ContinuousPlayDays";
std::string levelScore(int level);
std::string levelStar(int level);
std::string item(int id);
}  // namespace keys

// The end of a level: its score and the level played always; when passed (stars > 0) its stars too, and the
// highest level passed raised to it (never lowered).
sprig::SettingsChange levelOutcomeChange(int level, int score, int stars);
// Leaving a level for its side menu: the score so far and the level played.
sprig::SettingsChange levelProgressChange(int level, int score);
// One of item `id` used, when `held` is at least one; otherwise no change.
sprig::SettingsChange itemSpentChange(int id, int held);
// One life taken, when there is one; otherwise no change.
sprig::SettingsChange lifeSpentChange(int lives);
// The pre-level boosters handed to a level: both counts to 0.
sprig::SettingsChange boostersTakenChange(int lineBoosterId, int colourBombBoosterId);
// A purchase `buy` made: the coins it cost taken and the goods given. No change unless bought.
sprig::SettingsChange purchaseChange(const Offer& offer, const BuyResult& result, const Holdings& before);
// The daily gift of `day`: 42 coins and one each of items 1003, 1001 and 1002; no change when the gift stored was
// given on `day` already (by another window).
sprig::SettingsChange dailyGiftChange(int day, int storedGiftDay);
// The daily reward: its coins (none when 0) and the day's reward marked collected; no change when it is marked
// collected already (by another window).
sprig::SettingsChange dailyRewardChange(int coins, bool collected);

}  // namespace kelvo
