// The launch and level-map rules on their own: streak days, reward amounts, focus, clamping, digits, guards.
#include "rules/MapRules.h"
#include "play/PlayRules.h"
#include "rules/StreakRules.h"

#include <gtest/gtest.h>

using namespace kelvo;

TEST(StreakRules, LaunchCases) {
    const int today = makeDayStamp(2026, 3, 5);
    struct Case {
        const char* what;
        StreakState stored;
        int today;
        StreakState expected;
    } cases[] = {
        {"fresh install reads today as the last day", {today, 0, false}, today, {today, 1, false}},
        {"same day, reward taken: nothing changes", {today, 3, true}, today, {today, 3, true}},
        {"same day, reward not taken: back to 1", {today, 3, false}, today, {today, 1, false}},
        {"next day climbs", {today - 1, 2, true}, today, {today, 3, false}},
        {"climb stops at 4", {today - 1, 4, true}, today, {today, 4, false}},
        {"a hand-written 9 also gives 4", {today - 1, 9, true}, today, {today, 4, false}},
        {"a hand-written negative streak recovers to 1", {today - 1, -7, true}, today, {today, 1, false}},
        {"a gap of two days", {today - 2, 3, true}, today, {today, 1, false}},
        {"month boundary 31 Jan -> 1 Feb",
         {makeDayStamp(2026, 1, 31), 2, true},
         makeDayStamp(2026, 2, 1),
         {makeDayStamp(2026, 2, 1), 1, false}},
        {"year boundary",
         {makeDayStamp(2025, 12, 31), 2, true},
         makeDayStamp(2026, 1, 1),
         {makeDayStamp(2026, 1, 1), 1, false}},
        {"clock set back a day", {today + 1, 3, true}, today, {today, 1, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(streakAfterLaunch(c.stored, c.today), c.expected) << c.what;
}

TEST(StreakRules, RewardAndGift) {
    const int coins[] = {0, 100, 100, 100, 200, 0};
    for (int s = 0; s <= 5; ++s) EXPECT_EQ(dailyRewardCoins(s), coins[s]) << s;
    EXPECT_EQ(dailyRewardCoins(-3), 0);
    EXPECT_EQ(makeDayStamp(2026, 3, 5), 20260305);
    EXPECT_TRUE(dailyGiftDue(0, 20260305));
    EXPECT_FALSE(dailyGiftDue(20260305, 20260305));
    EXPECT_TRUE(dailyGiftDue(20260306, 20260305));  // clock set back: the gift comes again
}

TEST(MapRules, FocusOffsets) {
    struct Case {
        int level;
        float x, y;
    } cases[] = {
        {2, -80, 0},        // fresh install: level 2 at (320, 222); x 320 is past the half width
        {51, -160, -1486},  // (400, 1886)
        {24, -720, -464},   // x 1037 > 960
        {95, -720, -3166},  // (1073, 3566)
        {96, -720, -3200}, {97, -663, -3200}, {98, -384, -3200}, {99, -262, -3200}, {100, -148, -3200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(focusOffset(c.level, 1, 1, 480, 800), (MapOffset{c.x, c.y})) << c.level;
        MapOffset big = focusOffset(c.level, 1.5f, 1.6f, 720, 1280);
        EXPECT_FLOAT_EQ(big.x, c.x * 1.5f) << c.level;
        EXPECT_FLOAT_EQ(big.y, c.y * 1.6f) << c.level;
    }
}

TEST(MapRules, StoredProgressStaysInsideTheTable) {
    EXPECT_EQ(unlockedCount(0), 1);
    EXPECT_EQ(unlockedCount(50), 51);
    EXPECT_EQ(unlockedCount(99), 100);
    EXPECT_EQ(unlockedCount(100), 100);  // not 101
    EXPECT_EQ(unlockedCount(-5), 1);
    EXPECT_EQ(unlockedCount(1000), 100);
    EXPECT_EQ(focusLevel(1), 2);
    EXPECT_EQ(focusLevel(100), 100);
    EXPECT_EQ(focusLevel(-1), 1);
    EXPECT_EQ(focusLevel(250), 100);
    // Beyond the table the focus is the last icon built; inside it, current + 1 even past the icons built.
    EXPECT_EQ(focusLevel(101, 6), 6);
    EXPECT_EQ(focusLevel(101, 100), 100);
    EXPECT_EQ(focusLevel(4, 4), 5);
    EXPECT_EQ(levelIcon(101).x, levelIcon(100).x);
    EXPECT_EQ(levelIcon(0).x, levelIcon(1).x);
    EXPECT_EQ(stripDigit(-1), 0);
    EXPECT_EQ(stripDigit(12), 9);
    EXPECT_EQ(starPictureIndex(7), 3);
    EXPECT_EQ(starPictureIndex(-2), 0);
}

TEST(MapRules, TilesAndDigits) {
    EXPECT_EQ(mapTileName(1), "images/map_1.jpg");
    EXPECT_EQ(mapTileX(2), 400);
    EXPECT_EQ(mapTileY(4), 400);
    EXPECT_EQ(mapTileX(30), 800);
    EXPECT_EQ(mapTileY(30), 3600);
    EXPECT_EQ(playrules::levelDigits(7), (std::vector<int>{7}));
    EXPECT_EQ(playrules::levelDigits(40), (std::vector<int>{4, 0}));
    EXPECT_EQ(playrules::levelDigits(100), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(playrules::levelDigits(-3), (std::vector<int>{0}));
    EXPECT_EQ(iconDigitOffsets(3), (std::vector<float>{-16, 0, 16}));
    EXPECT_EQ(iconDigitOffsets(2), (std::vector<float>{-8, 8}));
    EXPECT_EQ(iconDigitOffsets(1), (std::vector<float>{0}));
}

TEST(MapRules, ScrollFollowsOneFingerAndClamps) {
    MapScroll s;
    s.reset({-100, -500}, 1, 1);
    bool odd = true;
    ASSERT_TRUE(s.began(200, 300));
    EXPECT_FALSE(s.began(10, 10));  // a second finger is ignored
    EXPECT_EQ(s.moved(250, 250, &odd), (MapOffset{-50, -550}));
    EXPECT_FALSE(odd);
    EXPECT_EQ(s.offset(), (MapOffset{-100, -500}));         // moving does not store
    EXPECT_EQ(s.moved(400, 900, &odd), (MapOffset{0, 0}));  // clamped at the bottom left
    EXPECT_EQ(s.ended(200, -5000, &odd), (MapOffset{-100, -3200}));
    EXPECT_EQ(s.state(), MapScroll::Idle);
    // The next drag starts from the stored offset at once.
    ASSERT_TRUE(s.began(0, 0));
    EXPECT_EQ(s.moved(0, 10, &odd), (MapOffset{-100, -3190}));
    s.ended(0, 10, &odd);
    // Outside a drag the event is flagged and still handled.
    s.moved(0, 0, &odd);
    EXPECT_TRUE(odd);
}

// A screen taller or wider than the design (fitted uniformly) shows the map in its margins too: the map scrolls
// so far further that its own tiles cover them, at both ends; a screen wider than the whole map is centred on it.
TEST(MapRules, TheMapCoversTheMarginsOfAScreenOfAnotherShape) {
    const MapMargins tall{0, 0, 119.5f, 119.5f};  // 390 x 844 shows 480 x 1039 scene points
    EXPECT_EQ(clampOffset({0, 0}, 1, 1, tall), (MapOffset{0, -119.5f}));
    EXPECT_EQ(clampOffset({0, -5000}, 1, 1, tall), (MapOffset{0, -3200 + 119.5f}));
    EXPECT_EQ(clampOffset({-300, -900}, 1, 1, tall), (MapOffset{-300, -900}));
    EXPECT_EQ(focusOffset(2, 1, 1, 480, 800, tall), (MapOffset{-80, -119.5f}));
    EXPECT_EQ(focusOffset(96, 1, 1, 480, 800, tall), (MapOffset{-720, -3200 + 119.5f}));
    const MapMargins wide{200, 200, 0, 0};
    EXPECT_EQ(clampOffset({0, 0}, 1, 1, wide), (MapOffset{-200, 0}));
    EXPECT_EQ(clampOffset({-900, 0}, 1, 1, wide), (MapOffset{-520, 0}));
    const MapMargins wider{400, 400, 0, 0};  // 1280 scene points across, the map 1200
    EXPECT_EQ(clampOffset({0, 0}, 1, 1, wider).x, -360);
    MapScroll s;
    s.reset(focusOffset(2, 1, 1, 480, 800, tall), 1, 1, tall);
    bool odd = false;
    ASSERT_TRUE(s.began(0, 0));
    EXPECT_EQ(s.moved(0, 500, &odd), (MapOffset{-80, -119.5f}));  // dragged down, stopped with the margin covered
}
