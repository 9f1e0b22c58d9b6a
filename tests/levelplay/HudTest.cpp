// The level HUD: layout of level 1, the star bar and star effects, the score pulse, the low-moves effect, and the
// busy board refusing the HUD buttons.
#include "LevelHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sprig/Audio.h"
#include "sprig/Log.h"
#include "sprig/Platform.h"
#include "sprig/Settings.h"

using namespace levelplay_test;

namespace {

// The key must be present in the node and hold a number; nothing is checked here.
float num(const Json& n, const char* key) { return n[key].get<float>(); }

void expectAt(const Json* n, float x, float y, const std::string& what) {
    // On a missing node this leaves only the helper, so nothing is read through null and the
    // calling test goes on with its other checks.
    ASSERT_NE(n, nullptr) << what;
    EXPECT_FLOAT_EQ(num(*n, "x"), x) << what;
    EXPECT_FLOAT_EQ(num(*n, "y"), y) << what;
}

// The text of the label at a position, or "<none>".
std::string labelAt(const Json& d, float x, float y) {
    // The class is tested first, so positions are read from labels only. They are compared with a
    // tolerance of 0.01 because they are floats.
    const Json* n = find(d, [&](const Json& c) {
        return c["class"] == "Label" && std::abs(num(c, "x") - x) < 0.01f && std::abs(num(c, "y") - y) < 0.01f;
    });
    return n != nullptr ? (*n)["text"].get<std::string>() : "<none>";
}

}  // namespace

TEST(Hud, LevelOneShowsTargetScoreMovesMarkersAndButtonsWhereTheLayoutPutsThem) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    // A run already on the board at the start would be cleared and score, and the texts and the
    // empty bar expected below would not hold.
    ASSERT_EQ(layer->getCurScore(), 0);  // the fixed clock's level 1 starts without ready-made runs
    const Json d = InProcess::dump(layer);

    // In order: the target score, the current score and the moves left.
    EXPECT_EQ(labelAt(d, 324, 762), "300");
    EXPECT_EQ(labelAt(d, 310, 675), "0");
    EXPECT_EQ(labelAt(d, 56, 744), "6");
    EXPECT_EQ(labelAt(d, 255, 85), "0");  // count of 1001

    const std::vector<const Json*> markers =
        findAll(d, [](const Json& n) { return n.contains("texture") && n["texture"] == "images/xx1.png"; });
    ASSERT_EQ(markers.size(), 3u);
    // The markers stand 56 points apart and are expected in the dump from left to right.
    const float xs[3] = {338, 394, 450};
    for (std::size_t k = 0; k < 3; ++k) expectAt(markers[k], xs[k], 715, "marker");

    const Json* bar = byClass(d, "ProgressBar");
    expectAt(bar, 170, 715, "star bar");
    EXPECT_FLOAT_EQ(num(*bar, "ax"), 0.0f);
    EXPECT_FLOAT_EQ(num(*bar, "percent"), 0.0f);

    const Json* background = childByTag(d, 0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ((*background)["texture"], "images/gamebg.jpg");
    expectAt(byTexture(d, "images/gamelayer_top.png"), 240, 800, "top bar");
    expectAt(byTexture(d, "images/gamelayer_bottom.png"), 240, 70, "bottom bar");

    const Json* menu = childByTag(d, 50);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ((*menu)["enabled"], true);
    // Looked up inside the menu and not in the whole layer, so the button is also proved to belong
    // to the node that gets switched off as one.
    expectAt(childByTag(*menu, 1000), 0, 70, "menu button");
    const int ids[3] = {1001, 1002, 1003};
    const float ix[3] = {220, 310, 400};
    for (int i = 0; i < 3; ++i) {
        const Json* item = childByTag(*menu, ids[i]);
        expectAt(item, ix[i], 105, "item button");
        EXPECT_FLOAT_EQ(num(*item, "scale_x"), 0.6f);
    }
    const std::vector<const Json*> badges =
        findAll(d, [](const Json& n) { return n.contains("texture") && n["texture"] == "images/djsl.png"; });
    ASSERT_EQ(badges.size(), 3u);
    // Each badge sits 35 points right of its button and 20 below it. For 1001 that is 220 + 35 =
    // 255 and 85, the very place where its count was read above.
    for (int i = 0; i < 3; ++i) expectAt(badges[static_cast<std::size_t>(i)], ix[i] + 35, 85, "badge");
}

TEST(Hud, ScoreFillsTheStarBarInWholePercentsAndLightsOneStarAtATime) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    // Each 60 points add 12 percent, so 300 points give 60. The markers agree: the first is 338 -
    // 170 = 168 points from the bar's start, the last 280, and 168 / 280 is 60 percent.
    const int percents[5] = {12, 24, 36, 48, 60};
    for (int i = 0; i < 5; ++i) {
        layer->updateCurScore(60);
        // The label changes with the score, but the bar glides to its new value, so its percentage
        // is read only after the move.
        engine.frames(16);  // the bar's move takes T
        const Json d = InProcess::dump(layer);
        EXPECT_FLOAT_EQ(byClass(d, "ProgressBar")->at("percent").get<float>(), static_cast<float>(percents[i]));
        EXPECT_EQ(labelAt(d, 310, 675), std::to_string(60 * (i + 1)));
    }
    // The fifth step reaches 300, the first star's score. One marker is lit, and the one effect
    // stands on it at x 338.
    const Json d = InProcess::dump(layer);
    EXPECT_EQ(
        findAll(d, [](const Json& n) { return n.contains("texture") && n["texture"] == "images/xx2.png"; }).size(), 1u);
    const std::vector<const Json*> effects = particles(d, "effects/huoquxingxing.plist");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_FLOAT_EQ((*effects[0])["x"].get<float>(), 338.0f);
    EXPECT_FLOAT_EQ((*effects[0])["y"].get<float>(), 715.0f);
}

TEST(Hud, AJumpOverEveryThresholdPlaysOnlyTheHighestStarsEffect) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    // 240 is still below the first star, so this call lights nothing and the next one crosses all
    // three thresholds at once.
    layer->updateCurScore(240);
    layer->updateCurScore(300);  // 240 -> 540 in one call
    engine.frames(16);
    layer->updateCurScore(60);  // more points later: no further effects
    engine.wait(2.0);           // the kept effects stay after they have run out
    const Json d = InProcess::dump(layer);
    // By 12 percent for each 60 points, the score of 600 would come to 120, so the bar is held at
    // its end.
    EXPECT_FLOAT_EQ(byClass(d, "ProgressBar")->at("percent").get<float>(), 100.0f);
    // All three markers light up, yet there is a single effect, on the last marker at x 450.
    EXPECT_EQ(
        findAll(d, [](const Json& n) { return n.contains("texture") && n["texture"] == "images/xx2.png"; }).size(), 3u);
    const std::vector<const Json*> effects = particles(d, "effects/huoquxingxing.plist");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_FLOAT_EQ((*effects[0])["x"].get<float>(), 450.0f);
}

TEST(Hud, ScorePulseSwellsOnlyTheHeight) {
    InProcess engine({720, 1280}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    layer->updateCurScore(60);
    engine.frames(1);  // the pulse's first step (no time yet)
    // Seven frames of a sixtieth of a second make 0.117 s, just short of the peak, which is why
    // the height is compared with a tolerance.
    engine.frames(7);  // 0.12 s: the top of the pulse
    // The node is copied: the pointer leads into a dump that is gone at the end of this statement.
    Json score = *byText(InProcess::dump(layer), "60");
    // In design points on any screen (the view fits them to 720 x 1280).
    EXPECT_NEAR(score["scale_y"].get<float>(), 1.2f, 0.01f);
    EXPECT_FLOAT_EQ(score["scale_x"].get<float>(), 1.0f);
    // Sixteen frames in all since the score changed; the pulse is over and the height is back at
    // 1.
    engine.frames(8);
    score = *byText(InProcess::dump(layer), "60");
    EXPECT_FLOAT_EQ(score["scale_y"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(score["scale_x"].get<float>(), 1.0f);
}

TEST(Hud, LowMovesEffectComesAtFiveAndGoesAboveFiveAndMovesNeverGoNegative) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(particles(InProcess::dump(layer), "effects/lastCanMoveCount.plist").empty());
    // Level 1 starts with six moves, so this brings it to five, the highest count that shows the
    // effect.
    layer->updateLastCanMoveCount(-1);
    Json d = InProcess::dump(layer);
    // These pointers lead into d, so they may not be used once d is assigned again below.
    std::vector<const Json*> effect = particles(d, "effects/lastCanMoveCount.plist");
    ASSERT_EQ(effect.size(), 1u);
    EXPECT_FLOAT_EQ((*effect[0])["x"].get<float>(), 56.0f);
    EXPECT_FLOAT_EQ((*effect[0])["y"].get<float>(), 744.0f);
    EXPECT_FLOAT_EQ((*effect[0])["scale_x"].get<float>(), 0.8f);
    EXPECT_EQ(labelAt(d, 56, 744), "5");

    layer->updateLastCanMoveCount(5);
    d = InProcess::dump(layer);
    EXPECT_TRUE(particles(d, "effects/lastCanMoveCount.plist").empty());
    EXPECT_EQ(labelAt(d, 56, 744), "10");

    layer->updateLastCanMoveCount(-10);
    // The first call goes from 10 to 0; this one would give -1 and is held at 0.
    layer->updateLastCanMoveCount(-1);
    EXPECT_EQ(layer->getLastCanMoveCount(), 0);
    d = InProcess::dump(layer);
    // Two updates in a row ended at or below five, but only one effect is there.
    EXPECT_EQ(particles(d, "effects/lastCanMoveCount.plist").size(), 1u);
}

TEST(Hud, ABusyBoardRefusesTheMenuAndItemButtonsAndAStillOneOpensTheSideMenu) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    // With three units held, the item button would have something to spend, so its silence below
    // can only come from the busy board.
    sprig::settings().setInt("levelId1001", 3);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    kelvo::TilePostion a, b;
    ASSERT_TRUE(findValidSwap(layer, a, b));
    swipe(engine, layer, a, b);
    // The refusals below prove nothing unless the swap is still playing out.
    ASSERT_TRUE(layer->isInEffect());
    // Read after the swap, so that the move the swap itself costs does not count as a difference.
    const int moves = layer->getLastCanMoveCount();
    // Empties the list of sounds played so far, so that only those from the taps onward are
    // searched.
    sprig::audio().takeEffects();
    tapHudItem(engine, layer, 1000);
    tapHudItem(engine, layer, 1001);
    tapHudItem(engine, layer, 1003);
    EXPECT_EQ(layer->getChildByTag(100), nullptr);
    EXPECT_EQ(layer->getLastCanMoveCount(), moves);
    EXPECT_EQ(layer->getSelectedItem(), 0);
    EXPECT_EQ(stored("levelId1001"), 3);
    const std::vector<std::string> sounds = sprig::audio().takeEffects();
    // Only this one sound is ruled out; the board may play others while it is busy.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sounds/normal.mp3"), 0);

    ASSERT_TRUE(settle(engine, layer));
    const int score = layer->getCurScore();
    // A score above 0 makes the stored value below telling, as an unset one reads as 0.
    ASSERT_GT(score, 0);
    tapHudItem(engine, layer, 1000);
    EXPECT_NE(layer->getChildByTag(100), nullptr);  // the side menu
    EXPECT_NE(layer->getChildByTag(150), nullptr);  // and its corner button
    // Opening the side menu already stores the score and the current level, long before the level
    // ends.
    EXPECT_EQ(stored("levelScore1"), score);
    EXPECT_EQ(stored("curLevel"), 1);
    EXPECT_EQ((*childByTag(InProcess::dump(layer), 50))["enabled"], false);
    // Taken before any frame runs, so the slide is measured from its start.
    const float x0 = layer->getChildByTag(100)->getPositionX();
    engine.frames(16);  // slides 140 points in T
    EXPECT_FLOAT_EQ(layer->getChildByTag(100)->getPositionX(), x0 + 140.0f);
}

TEST(Hud, PicturesWithWordsComeFromTheChineseTreeOnAChineseDevice) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    // Set before the level opens, because the pictures are chosen as the layers are built.
    sprig::setLanguageOverride("zh");
    sprig::takeLogLines();
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    layer->updateCurScore(300);
    // All six moves are used up at 300 points, so the level is passed and its banner is in the
    // dump taken right after the check.
    layer->updateLastCanMoveCount(-6);
    layer->checkGameOver();
    const Json d = InProcess::dump(layer);
    EXPECT_NE(byTexture(d, "zhimages/gamelayer_top.png"), nullptr);
    EXPECT_NE(byTexture(d, "zhimages/levelcomplete.png"), nullptr);
    EXPECT_EQ(byTexture(d, "images/gamebg.jpg") != nullptr, true);  // no words: the one picture for all
    // Waits for the passed dialog, whose background carries words and must come from the Chinese
    // tree too.
    engine.wait(2.5);
    EXPECT_NE(byTexture(InProcess::dump(layer->getChildByTag(600)), "zhimages/uibg6.png"), nullptr);
    // A picture that could not be loaded would leave a line with "cannot" in it.
    for (const std::string& line : sprig::takeLogLines()) EXPECT_EQ(line.find("cannot"), std::string::npos) << line;
    // Back to English, so that the tests after this one find the usual picture paths.
    sprig::setLanguageOverride("en");
}
