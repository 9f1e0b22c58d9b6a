// The end of a level: outcome and stars from the final score, what is stored, the 1.44 s banner and the dialogs.
#include "LevelHelpers.h"

#include <gtest/gtest.h>

#include "sprig/Director.h"
#include "sprig/Log.h"
#include "sprig/Settings.h"

using namespace levelplay_test;

namespace {

// Brings a still level 1 to its end with this final score: the moves are used up and the board comes to rest.
void finishWith(kelvo::GameLayer* layer, int score) {
    layer->updateCurScore(score - layer->getCurScore());
    layer->updateLastCanMoveCount(-layer->getLastCanMoveCount());
    layer->checkGameOver();
}

const Json* starSprite(const Json& dialog, float x) {
    return find(dialog, [&](const Json& n) {
        return n.contains("texture") && n["texture"].is_string() &&
               n["texture"].get<std::string>().rfind("images/dxx", 0) == 0 && std::abs(n["x"].get<float>() - x) < 0.01f;
    });
}

// Level 1 at rest with one move left, a score that passes whatever that move adds, and the side menu open.
kelvo::GameLayer* lastMoveLeftUnderTheSideMenu(InProcess& engine) {
    kelvo::GameLayer* layer = openLevel(engine, 1);
    if (layer == nullptr) return nullptr;
    layer->updateLastCanMoveCount(1 - layer->getLastCanMoveCount());
    layer->updateCurScore(300 - layer->getCurScore());
    tapHudItem(engine, layer, 1000);
    engine.wait(0.3);
    return layer->getChildByTag(100) != nullptr ? layer : nullptr;
}

}  // namespace

TEST(EndOfLevel, LevelOneOutcomesStarsAndWhatIsStored) {
    const struct {
        int score;
        int stars;  // 0 = failed
    } cases[] = {{240, 0}, {300, 1}, {360, 1}, {420, 2}, {540, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
        kelvo::GameLayer* layer = openLevel(engine, 1);
        ASSERT_NE(layer, nullptr);
        finishWith(layer, c.score);
        EXPECT_TRUE(layer->isGameOver());
        EXPECT_EQ(stored("levelScore1"), c.score);
        EXPECT_EQ(stored("curLevel", -1), 1);
        EXPECT_EQ(stored("levelStar1"), c.stars);
        EXPECT_EQ(stored("finishedLevel"), c.stars > 0 ? 1 : 0);

        // The banner starts at the top edge with the HUD menu off at once; the dialog comes 1.44 s later.
        const Json d = InProcess::dump(layer);
        const Json* banner = byTexture(d, c.stars > 0 ? "images/levelcomplete.png" : "images/levelfailed.png");
        ASSERT_NE(banner, nullptr);
        EXPECT_FLOAT_EQ((*banner)["y"].get<float>(), 800.0f);
        EXPECT_EQ((*childByTag(d, 50))["enabled"], false);
        const int tag = c.stars > 0 ? 600 : 700;
        engine.frames(40);
        layer->checkGameOver();  // a second board-rest during the banner starts nothing
        engine.frames(46);       // 86 frames: 1.433 s
        EXPECT_EQ(layer->getChildByTag(tag), nullptr);
        engine.frames(2);  // 1.467 s
        ASSERT_NE(layer->getChildByTag(tag), nullptr);
        const Json after = InProcess::dump(layer);
        EXPECT_EQ(byTexture(after, "images/levelcomplete.png"), nullptr);
        EXPECT_EQ(byTexture(after, "images/levelfailed.png"), nullptr);
        EXPECT_EQ(
            findAll(after,
                    [](const Json& n) { return n["class"] == "GamePassOKLayer" || n["class"] == "GamePassErrorLayer"; })
                .size(),
            1u);
    }
}

TEST(EndOfLevel, TheBoardTakesNoSwapOnceTheOutcomeIsStored) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    finishWith(layer, 360);
    kelvo::TilePostion a, b;
    ASSERT_TRUE(findValidSwap(layer, a, b));
    const Json before = InProcess::dump(layer)["board"]["candies"];
    swipe(engine, layer, a, b);  // during the banner: nothing happens
    engine.wait(1.0);
    EXPECT_EQ(layer->getCurScore(), 360);
    EXPECT_EQ(InProcess::dump(layer)["board"]["candies"], before);
    EXPECT_EQ(stored("levelScore1"), 360);
}

// The board is not locked under the side menu, so its last move can end the level there: the side menu goes
// with the outcome, and its exit cannot lay a quit confirmation and a failed dialog over the passed dialog.
TEST(EndOfLevel, TheLastMoveMadeUnderTheSideMenuClosesIt) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = lastMoveLeftUnderTheSideMenu(engine);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(playOneMove(engine, layer));
    ASSERT_TRUE(layer->isGameOver());
    EXPECT_EQ(layer->getChildByTag(100), nullptr);
    EXPECT_EQ(layer->getChildByTag(150), nullptr);
    engine.wait(1.5);
    ASSERT_NE(layer->getChildByTag(600), nullptr);
    engine.tap(60, 211);  // where the side menu's exit was
    engine.tap(30, 100);  // the menu button, off under the dialog
    engine.wait(0.5);
    EXPECT_EQ(layer->getChildByTag(800), nullptr);
    EXPECT_EQ(layer->getChildByTag(100), nullptr);
}

// The side menu's exit taken while the last move's cascade still runs: the quit confirmation goes when the
// outcome comes, so its end button cannot lay a failed dialog (and a lost life) over a passed level.
TEST(EndOfLevel, AQuitConfirmationOpenedDuringTheLastCascadeGoesWithTheOutcome) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = lastMoveLeftUnderTheSideMenu(engine);
    ASSERT_NE(layer, nullptr);
    kelvo::TilePostion a, b;
    ASSERT_TRUE(nextSwap(engine, layer, a, b));
    swipe(engine, layer, a, b);
    ASSERT_EQ(layer->getLastCanMoveCount(), 0);
    engine.tap(60, 211);  // the side menu's exit, while the board is still busy
    engine.wait(0.5);
    ASSERT_NE(layer->getChildByTag(800), nullptr);
    ASSERT_TRUE(settle(engine, layer));
    EXPECT_TRUE(layer->isGameOver());
    EXPECT_EQ(layer->getChildByTag(800), nullptr);
    engine.wait(1.5);
    EXPECT_NE(layer->getChildByTag(600), nullptr);
    EXPECT_EQ(layer->getChildByTag(700), nullptr);
}

TEST(EndOfLevel, ALevelWithMovesLeftNeverEndsEvenAboveThreeStars) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    layer->updateCurScore(600);
    layer->checkGameOver();
    EXPECT_FALSE(layer->isGameOver());
    EXPECT_EQ(stored("levelStar1"), 0);
}

TEST(EndOfLevel, AReplayOverwritesScoreAndStarsAndTheFinishedLevelOnlyGrows) {
    const std::string data = InProcess::freshDataDir();
    const int scores[3] = {540, 300, 240};
    const int stars[3] = {3, 1, 1};  // a failed replay keeps the stars
    for (int i = 0; i < 3; ++i) {
        InProcess engine({480, 800}, data, LEVELPLAY_FIXTURES);
        if (i == 0) sprig::settings().setInt("finishedLevel", 12);
        kelvo::GameLayer* layer = openLevel(engine, 1);
        ASSERT_NE(layer, nullptr);
        finishWith(layer, scores[i]);
        EXPECT_EQ(stored("levelScore1"), scores[i]);
        EXPECT_EQ(stored("levelStar1"), stars[i]);
        EXPECT_EQ(stored("finishedLevel"), 12);
        EXPECT_EQ(stored("curLevel"), 1);
    }
}

TEST(EndOfLevel, PassedDialogShowsLevelStarsAndScoreAndRetryStartsAFreshLevel) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    finishWith(layer, 420);
    engine.wait(1.5 + 1.0);  // banner, then the dialog's 0.96 s drop
    sprig::Node* holder = layer->getChildByTag(600);
    ASSERT_NE(holder, nullptr);
    EXPECT_FLOAT_EQ(holder->getPositionY(), -710.0f);
    EXPECT_FALSE(layer->isTouchEnabled());
    const Json dialog = InProcess::dump(holder);

    const Json* digit = find(dialog, [](const Json& n) {
        return n.contains("texture") && n["texture"] == "images/font2.png" && n["class"] == "Sprite";
    });
    ASSERT_NE(digit, nullptr);
    EXPECT_FLOAT_EQ((*digit)["x"].get<float>(), 330.0f);
    EXPECT_EQ((*digit)["rect"], Json::array({32.0, 0.0, 32.0, 43.0}));
    EXPECT_EQ((*starSprite(dialog, 130))["texture"], "images/dxx2.png");
    EXPECT_EQ((*starSprite(dialog, 240))["texture"], "images/dxx2.png");
    EXPECT_EQ((*starSprite(dialog, 350))["texture"], "images/dxx1.png");
    const Json* score = byText(dialog, "420");
    ASSERT_NE(score, nullptr);
    EXPECT_FLOAT_EQ((*score)["bbox"][1].get<float>() + (*score)["bbox"][3].get<float>() / 2, 955.0f - 710.0f);

    const Json* retry = byTexture(dialog, "images/an_cw.png");
    ASSERT_NE(retry, nullptr);
    tapNode(engine, *find(dialog, [](const Json& n) {
                return n["class"] == "MenuItemImage" && n.dump().find("images/an_cw.png") != std::string::npos;
            }));
    engine.frames(1);
    sprig::Scene* running = sprig::Director::getInstance().getRunningScene();
    ASSERT_NE(running, nullptr);
    const Json fresh = InProcess::dump(running);
    const Json* board = find(fresh, [](const Json& n) { return n.contains("board"); });
    ASSERT_NE(board, nullptr);
    EXPECT_EQ((*board)["board"]["level"], 1);
    EXPECT_EQ((*board)["board"]["moves"], 6);
    EXPECT_EQ((*board)["board"]["level_over"], false);
}

TEST(EndOfLevel, PassedDialogCloseAndNextBothLeadToTheWorldMap) {
    for (const char* button : {"images/gb.png", "images/an_xyg.png"}) {
        SCOPED_TRACE(button);
        InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
        kelvo::GameLayer* layer = openLevel(engine, 1);
        ASSERT_NE(layer, nullptr);
        finishWith(layer, 300);
        engine.wait(2.5);
        const Json dialog = InProcess::dump(layer->getChildByTag(600));
        const std::string b = button;
        tapNode(engine, *find(dialog, [&](const Json& n) {
                    return n["class"] == "MenuItemImage" && n.dump().find(b) != std::string::npos;
                }));
        engine.frames(1);
        EXPECT_NE(byClass(InProcess::dump(), "MapLayer"), nullptr);
    }
}

TEST(EndOfLevel, PlayingLevelOneThroughItsSixMovesPassesItAndRetryStartsItAgain) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    sprig::takeLogLines();
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    for (int move = 0; move < 6; ++move) {
        ASSERT_FALSE(layer->isGameOver()) << move;
        ASSERT_TRUE(playOneMove(engine, layer)) << move;
        EXPECT_EQ(layer->getLastCanMoveCount(), 5 - move);
    }
    ASSERT_TRUE(layer->isGameOver());
    const int score = layer->getCurScore();
    EXPECT_GE(score, 6 * 180);  // every swap clears at least one run of three
    EXPECT_EQ(stored("levelScore1"), score);
    EXPECT_EQ(stored("levelStar1"), 3);
    EXPECT_EQ(stored("finishedLevel"), 1);
    EXPECT_EQ(stored("curLevel"), 1);
    engine.wait(1.44 + 0.96 + 0.1);
    sprig::Node* dialog = layer->getChildByTag(600);
    ASSERT_NE(dialog, nullptr);
    const Json shown = InProcess::dump(dialog);
    EXPECT_NE(byText(shown, std::to_string(score)), nullptr);
    EXPECT_EQ((*starSprite(shown, 350))["texture"], "images/dxx2.png");
    for (const std::string& line : sprig::takeLogLines())  // every picture, effect and sound of the way is there
        EXPECT_EQ(line.find("cannot"), std::string::npos) << line;

    tapNode(engine, *find(shown, [](const Json& n) {
                return n["class"] == "MenuItemImage" && n.dump().find("images/an_cw.png") != std::string::npos;
            }));
    engine.frames(1);
    const Json fresh = InProcess::dump();
    const Json* board = find(fresh, [](const Json& n) { return n.contains("board"); });
    ASSERT_NE(board, nullptr);
    EXPECT_EQ((*board)["board"]["moves"], 6);
    EXPECT_EQ((*board)["board"]["score"], 0);
}
