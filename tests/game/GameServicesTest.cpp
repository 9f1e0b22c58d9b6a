// Tests of the stored game state (GameManager) and the sound ids (MusicHelper) over an in-memory store.
#include "services/GameManager.h"
#include "services/MusicHelper.h"

#include "sprig/Audio.h"
#include "sprig/Platform.h"
#include "sprig/Settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using kelvo::GameManager;
using kelvo::MusicHelper;

namespace {

// Every test starts from an empty in-memory store, a silent audio engine and a clock fixed at
// 10:30 on 5 March 2026. The manager is a single instance that outlives each test, fetched when
// the fixture is built, before SetUp swaps the store. Values it cached across calls would
// therefore leak from one test into the next.
class GameServices : public ::testing::Test {
protected:
    void SetUp() override {
        sprig::setSettingsStore(std::make_unique<sprig::MemorySettingsStore>());
        sprig::setAudioEngine(std::make_unique<sprig::SilentAudioEngine>());
        sprig::clock().setWallClock(sprig::LocalDate{2026, 3, 5, 10, 30, 0});
    }
    // The clock is shared by the whole process, so without this the fixed date would outlast the
    // test. The store and engine stay in place until the next SetUp replaces them.
    void TearDown() override {
        sprig::setLanguageOverride("");
        sprig::clock().useRealWallClock();
    }
    GameManager& gm = *GameManager::instance();
};

}  // namespace

TEST_F(GameServices, FreshInstallDefaults) {
    EXPECT_EQ(gm.getCoin(), 0);
    EXPECT_EQ(gm.getActorCurrentSM(), 5);
    EXPECT_EQ(gm.getFinishedLevel(), 0);
    EXPECT_EQ(gm.getCurLevel(), 1);
    for (int level : {1, 37, 100}) {
        EXPECT_EQ(gm.getLevelScore(level), 0);
        EXPECT_EQ(gm.getLevelStar(level), 0);
    }
    for (int id : {1001, 1002, 1003, 1005, 1006, 1004}) {
        EXPECT_EQ(gm.getItemNum(id), 0);
    }
    EXPECT_TRUE(gm.isShowAd());
    EXPECT_FALSE(gm.isShowInterstitial());
    EXPECT_FALSE(gm.isRewardInCurrentDay());
    EXPECT_EQ(gm.getContinuousPlayDays(), 0);
    EXPECT_FALSE(gm.isGiveSomethingEveryDay());
    EXPECT_TRUE(MusicHelper::instance()->getIsPlayMusic());
    EXPECT_TRUE(MusicHelper::instance()->getIsPlayEffect());
    // The day stamp comes from the platform clock; the last play day defaults to it, not to 0.
    EXPECT_EQ(gm.getCurrentDay(), 20260305);
    EXPECT_EQ(gm.getLastPlayDay(), 20260305);
}

TEST_F(GameServices, KeysAndWriteRules) {
    gm.setLevelScore(12, 4200);
    gm.setItemNum(1003, 4);
    // Reading the raw key pins the stored name, a prefix joined to the number; item counts sit
    // under "levelId", not an item prefix. The fallback -1 tells a missing key from a stored 0.
    EXPECT_EQ(sprig::settings().getInt("levelScore12", -1), 4200);
    EXPECT_EQ(sprig::settings().getInt("levelId1003", -1), 4);

    // Finished level only moves up: 7 after 9 leaves 9.
    gm.setFinishedLevel(9);
    gm.setFinishedLevel(7);
    EXPECT_EQ(gm.getFinishedLevel(), 9);

    // Score and stars overwrite: a lower later value replaces a higher one.
    gm.setLevelScore(3, 9000);
    gm.setLevelScore(3, 2500);
    gm.setLevelStar(3, 3);
    gm.setLevelStar(3, 1);
    EXPECT_EQ(gm.getLevelScore(3), 2500);
    EXPECT_EQ(gm.getLevelStar(3), 1);
}

TEST_F(GameServices, DailyGiftOncePerDay) {
    gm.setCoin(10);
    gm.giveSomethingEveryDay();
    EXPECT_TRUE(gm.isGiveSomethingEveryDay());
    // The gift adds 42 coins, so 10 becomes 52, and one of each of three items.
    EXPECT_EQ(gm.getCoin(), 52);
    for (int id : {1001, 1002, 1003}) {
        EXPECT_EQ(gm.getItemNum(id), 1) << id;
    }
    // Only about thirteen and a half hours later, but past midnight: the gift follows the calendar
    // date, not 24 elapsed hours.
    sprig::clock().setWallClock(sprig::LocalDate{2026, 3, 6, 0, 0, 1});
    EXPECT_FALSE(gm.isGiveSomethingEveryDay());
}

TEST_F(GameServices, DailyGiftHoldsHandEditedCountsAtTheLimit) {
    // A store edited by hand may hold counts at the top of the int range: the gift keeps them there instead
    // of wrapping them round to a large negative balance.
    const int top = std::numeric_limits<int>::max();
    // Adding 42 here would pass the limit by 32, so the sum must be capped; item 1001, one below
    // the limit, lands exactly on it.
    gm.setCoin(top - 10);
    gm.setItemNum(1003, top);
    gm.setItemNum(1001, top - 1);
    gm.giveSomethingEveryDay();
    EXPECT_EQ(gm.getCoin(), top);
    EXPECT_EQ(gm.getItemNum(1003), top);
    EXPECT_EQ(gm.getItemNum(1001), top);
    EXPECT_EQ(gm.getItemNum(1002), 1);
    EXPECT_EQ(kelvo::addCapped(std::numeric_limits<int>::min(), -1), std::numeric_limits<int>::min());
}

TEST_F(GameServices, LanguageSpecificFileNames) {
    struct Case {
        const char* language;
        const char* expected;
    };
    // Only the exact code "zh" gets the prefix, joined without a separator; the regional "zh-CN"
    // falls back to the plain path.
    const Case cases[] = {{"zh", "zhimages/help.png"}, {"zh-CN", "images/help.png"}, {"en", "images/help.png"}};
    for (const Case& c : cases) {
        sprig::setLanguageOverride(c.language);
        EXPECT_EQ(gm.createResourceFileName("images/help.png"), c.expected) << c.language;
    }
}

TEST_F(GameServices, SoundIdsAndSwitches) {
    MusicHelper& music = *MusicHelper::instance();
    sprig::AudioEngine& engine = sprig::audio();

    // Ids 0 and 10 lie just outside 1 to 9 and play nothing, so only 2 and 9 are recorded, in call
    // order.
    music.playEffect(0);
    music.playEffect(10);
    music.playEffect(2);
    music.playEffect(9);
    EXPECT_EQ(engine.takeEffects(),
              (std::vector<std::string>{"sounds/change_chenggong.mp3", "sounds/cleantile_bomb.mp3"}));

    music.updateIsPlayEffect(false);
    for (int id = 1; id <= 9; ++id) {
        music.playEffect(id);
    }
    // This also relies on the earlier take having emptied the record, or the first two sounds
    // would still be listed.
    EXPECT_TRUE(engine.takeEffects().empty());

    music.playBackgroundMusic(1);
    music.playBackgroundMusic(4);  // no such music: the current one goes on
    EXPECT_EQ(engine.record().music, std::optional<std::string>("sounds/1001.mp3"));
    music.playBackgroundMusic(3);
    EXPECT_EQ(engine.record().music, std::optional<std::string>("sounds/1003.mp3"));

    music.updateIsPlayMusic(false);  // stops at once
    EXPECT_FALSE(engine.record().music.has_value());
    music.playBackgroundMusic(3);
    EXPECT_FALSE(engine.record().music.has_value());
    music.updateIsPlayMusic(true);  // silent until asked
    EXPECT_FALSE(engine.record().music.has_value());
    // The fallback is false, so true can only come from the switch having been written to the
    // store.
    EXPECT_TRUE(sprig::settings().getBool("isplaymusic", false));
}
