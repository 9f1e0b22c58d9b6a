// The once-a-day rules of a launch: the play streak, the daily gift and the streak reward, as plain functions.
#pragma once

namespace kelvo {

// Year * 10000 + month * 100 + day: the form every stored day is kept in.
int makeDayStamp(int year, int month, int day);

// What the launch reads and writes for the play streak.
struct StreakState {
    int lastPlayDay = 0;           // "LastPlayDay"
    int streak = 0;                // "ContinuousPlayDays"
    bool rewardCollected = false;  // "RewardInCurrentDay"
    bool operator==(const StreakState&) const = default;
};

// The streak after a launch on `today`. The previous day is found on the stamp numbers (today - 1), so the
// first day of a month or year always starts the streak again. A stored streak below 0 (a store written by
// hand) counts as 0, so it climbs back to 1..4 instead of growing from a negative value.
StreakState streakAfterLaunch(const StreakState& stored, int today);

// True when the daily gift (42 coins, one each of 1003, 1001, 1002) is still to be given today.
bool dailyGiftDue(int storedGiftDay, int today);

// Coins the daily reward dialog pays for a streak: 100 for days 1 to 3, 200 for day 4, nothing otherwise.
int dailyRewardCoins(int streak);

}  // namespace kelvo
