// The once-a-day rules of a launch: play streak, daily gift due, streak reward amounts.
#include "rules/StreakRules.h"

#include <algorithm>

namespace kelvo {

int makeDayStamp(int year, int month, int day) { return year * 10000 + month * 100 + day; }

StreakState streakAfterLaunch(const StreakState& stored, int today) {
    StreakState next = stored;
    if (stored.lastPlayDay == today) {
        // A second launch the same day: only an uncollected reward sends the streak back to 1.
        if (!stored.rewardCollected) {
            next.lastPlayDay = today;
            next.streak = 1;
        }
        return next;
    }
    next.rewardCollected = false;
    next.lastPlayDay = today;
    if (stored.lastPlayDay == today - 1) {
        next.streak = std::clamp(stored.streak, 0, 3) + 1;
    } else {
        next.streak = 1;  // a gap, or a clock set back
    }
    return next;
}

bool dailyGiftDue(int storedGiftDay, int today) { return storedGiftDay != today; }

int dailyRewardCoins(int streak) {
    if (streak >= 1 && streak <= 3) return 100;
    if (streak == 4) return 200;
    return 0;
}

}  // namespace kelvo
