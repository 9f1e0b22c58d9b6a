// Unit tests of the engine-free level play rules: stars, star bar, markers, digit layout, item offers.
#include "play/PlayRules.h"
#include "rules/PurchaseRules.h"

#include <gtest/gtest.h>

using namespace kelvo::playrules;

// Checks the level play rules as plain functions, with no engine started. Larger sets of cases are
// tables run through a loop, where the value printed after a check names the failing row, and the
// rest are single calls. Inputs sit on both sides of a limit, such as 299 and 300, so a comparison
// that is off by one shows up.
TEST(PlayRules, StarsForLevelOneScores) {
    // Level 1 targets 300 / 400 / 500; each target is an at-least comparison.
    const struct {
        int score, stars;
    } cases[] = {
        {0, 0}, {240, 0}, {299, 0}, {300, 1}, {360, 1}, {399, 1}, {400, 2}, {420, 2}, {500, 3}, {540, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(starsForScore(c.score, 300, 400, 500), c.stars) << c.score;
}

TEST(PlayRules, StarBarMovesInWholePercents) {
    const struct {
        int score, t3, percent;
    } cases[] = {
        {0, 500, 0},    {60, 500, 12},   {250, 500, 50},  {299, 500, 59},
        {499, 500, 99}, {500, 500, 100}, {540, 500, 100}, {2000000000, 2100000000, 95},  // no overflow of score * 100
        {10, 0, 100},  // a zero target never divides by zero
    };
    // The percent is cut, not rounded: 299 of 500 is 59.8 and gives 59. Scores above the target
    // stay at 100.
    for (const auto& c : cases) EXPECT_EQ(starBarPercent(c.score, c.t3), c.percent) << c.score << "/" << c.t3;
}

TEST(PlayRules, MarkersDivideTheBarInTheRatioOfTheTargets) {
    // The values fit a bar from x 170 to 450: 300 of 500 gives 170 + 0.6 * 280 = 338. The first
    // argument scales the whole result, and a last target of 0 puts the marker at the end.
    EXPECT_FLOAT_EQ(starMarkerX(1.0f, 300, 500), 338.0f);
    EXPECT_FLOAT_EQ(starMarkerX(1.0f, 400, 500), 394.0f);
    EXPECT_FLOAT_EQ(starMarkerX(1.0f, 500, 500), 450.0f);
    EXPECT_FLOAT_EQ(starMarkerX(1.5f, 500, 500), 675.0f);
    EXPECT_FLOAT_EQ(starMarkerX(1.0f, 300, 0), 450.0f);
}

TEST(PlayRules, LevelDigitsDropLeadingZerosAndStayInTheStrip) {
    EXPECT_EQ(levelDigits(7), (std::vector<int>{7}));
    EXPECT_EQ(levelDigits(42), (std::vector<int>{4, 2}));
    EXPECT_EQ(levelDigits(100), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(levelDigits(0), (std::vector<int>{0}));
    EXPECT_EQ(levelDigits(-5), (std::vector<int>{0}));
    // Numbers of more than three digits become 999, as negative ones become 0.
    EXPECT_EQ(levelDigits(12345), (std::vector<int>{9, 9, 9}));
    EXPECT_EQ(digitXs(1, 330), (std::vector<float>{330}));
    // Digits stand 30 apart around the centre, so two of them at 330 go to 315 and 345.
    EXPECT_EQ(digitXs(2, 330), (std::vector<float>{315, 345}));
    EXPECT_EQ(digitXs(3, 350), (std::vector<float>{320, 350, 380}));
}

TEST(PlayRules, ItemOffers) {
    const struct {
        int id, price, units;
    } cases[] = {
        {1001, 20, 4}, {1002, 20, 1}, {1003, 40, 4}, {1005, 20, 1}, {1006, 20, 1}, {1004, 0, 0}, {7, 0, 0},
    };
    // Ids without an offer, 1004 and 7, give a price and units of 0.
    for (const auto& c : cases) {
        EXPECT_EQ(kelvo::itemDialogOffer(c.id).price, c.price) << c.id;
        EXPECT_EQ(kelvo::itemDialogOffer(c.id).units, c.units) << c.id;
    }
}
