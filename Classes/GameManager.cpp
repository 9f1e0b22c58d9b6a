// GameManager: the settings keys, their types and defaults, and the services built on them.
#include "GameManager.h"

#include "sprig/Platform.h"
#include "sprig/Settings.h"

#include <limits>

namespace kelvo {
namespace {

// Keeps the player's coins, lives, level progress, item counts and day records in the sprig
// settings store. No value is cached here: getters read the store with a default for a missing
// key, and setters write straight through. Values kept per level or per item share a prefix with
// the number appended, so level 12's score sits under "levelScore12". The daily gift combines
// these accessors with a day number taken from the local clock.
std::string numbered(const char* prefix, int n)
{
    return prefix + std::to_string(n);
}

int readInt(std::string_view key, int fallback)
{
    return sprig::settings().getInt(key, fallback);
}

void writeInt(const std::string& key, int value)
{
    sprig::settings().setInt(key, value);
}

} // namespace

// A sum can overflow only when both operands have the same sign, so the sign of delta picks the
// limit: the largest int plus 1 stays the largest int.
int addCapped(int value, int delta)
{
    int sum = 0;
    if (__builtin_add_overflow(value, delta, &sum)) {
        return delta > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return sum;
}

int GameManager::getCoin() { return readInt("actorCoinNum", 0); }
void GameManager::setCoin(int coins) { writeInt("actorCoinNum", coins); }
int GameManager::getActorCurrentSM() { return readInt("actorCurrentSMNum", 5); }
void GameManager::setActorCurrentSM(int lives) { writeInt("actorCurrentSMNum", lives); }

int GameManager::getFinishedLevel() { return readInt("finishedLevel", 0); }

// Only ever raises the stored value: finishing level 3 after level 7 leaves 7.
void GameManager::setFinishedLevel(int level)
{
    if (level > getFinishedLevel()) {
        writeInt("finishedLevel", level);
    }
}

int GameManager::getCurLevel() { return readInt("curLevel", 1); }
void GameManager::setCurLevel(int level) { writeInt("curLevel", level); }

int GameManager::getLevelScore(int level) { return readInt(numbered("levelScore", level), 0); }
// Overwrites whatever is stored, even a higher score, so a caller that wants the best result must
// compare first.
void GameManager::setLevelScore(int level, int score) { writeInt(numbered("levelScore", level), score); }
int GameManager::getLevelStar(int level) { return readInt(numbered("levelStar", level), 0); }
void GameManager::setLevelStar(int level, int stars) { writeInt(numbered("levelStar", level), stars); }

// Item counts live under the "levelId" prefix, as in "levelId1001"; changing it would orphan saved
// counts.
int GameManager::getItemNum(int id) { return readInt(numbered("levelId", id), 0); }
void GameManager::setItemNum(int id, int count) { writeInt(numbered("levelId", id), count); }

int GameManager::getCurrentDay()
{
    const sprig::LocalDate d = sprig::clock().localDate();
    // Year 2031, month 4, day 7 gives 20310407. Later days compare greater, but subtracting two
    // values does not count the days between them.
    return d.year * 10000 + d.month * 100 + d.day;
}

bool GameManager::isGiveSomethingEveryDay()
{
    // The default 0 matches no real day, so a new player counts as not yet given.
    return readInt("giveSomethingEveryDay", 0) == getCurrentDay();
}

// Does not check the day itself: each call grants again, so ask isGiveSomethingEveryDay() first.
void GameManager::giveSomethingEveryDay()
{
    writeInt("giveSomethingEveryDay", getCurrentDay());
    setCoin(addCapped(getCoin(), 42));
    setItemNum(kItemScissors, addCapped(getItemNum(kItemScissors), 1));
    setItemNum(kItemExtraMoves, addCapped(getItemNum(kItemExtraMoves), 1));
    setItemNum(kItemBrush, addCapped(getItemNum(kItemBrush), 1));
}

// With nothing stored, the last play day reads as today, and reading does not save it.
int GameManager::getLastPlayDay() { return readInt("LastPlayDay", getCurrentDay()); }
void GameManager::setLastPlayDay(int day) { writeInt("LastPlayDay", day); }
int GameManager::getContinuousPlayDays() { return readInt("ContinuousPlayDays", 0); }
void GameManager::setContinuousPlayDays(int days) { writeInt("ContinuousPlayDays", days); }
bool GameManager::isRewardInCurrentDay() { return sprig::settings().getBool("RewardInCurrentDay", false); }
void GameManager::setRewardInCurrentDay(bool taken) { sprig::settings().setBool("RewardInCurrentDay", taken); }

bool GameManager::isShowAd() { return sprig::settings().getBool("showAd", true); }
bool GameManager::isShowInterstitial() { return sprig::settings().getBool("isShowInterstitial_next", false); }
void GameManager::setShowInterstitial(bool next) { sprig::settings().setBool("isShowInterstitial_next", next); }

std::string GameManager::createResourceFileName(const std::string& name)
{
    if (sprig::deviceLanguage() == "zh") {
        // The prefix goes before the whole string, so a name with a folder would have its folder
        // changed.
        return "zh" + name;
    }
    return name;
}

} // namespace kelvo
