// The level failed dialog: what it shows, close taking a life, continue with and without an extra-moves item.
#include "LevelHelpers.h"

#include <gtest/gtest.h>

#include "sprig/Director.h"
#include "sprig/Settings.h"

using namespace levelplay_test;

namespace {

// Level 1 failed with 240 points, the failed dialog at rest.
kelvo::GameLayer* failLevelOne(InProcess& engine) {
    kelvo::GameLayer* layer = openLevel(engine, 1);
    if (layer == nullptr) return nullptr;
    // Both update methods take a change, not a new value, so the current value is subtracted. 240
    // points stay under level 1's target of 300.
    layer->updateCurScore(240 - layer->getCurScore());
    layer->updateLastCanMoveCount(-layer->getLastCanMoveCount());
    // The check comes after both updates, because a level with moves left does not end.
    layer->checkGameOver();
    // Covers the 1.44 s banner and the dialog's 0.96 s drop, 2.40 s together.
    engine.wait(2.5);
    return layer;
}

}  // namespace

TEST(FailedDialog, ShowsTheLevelAndStoredScoreAndCloseTakesALife) {
    // With three lives closing leaves two; with none the count stays at 0 and does not go
    // negative.
    const struct { int lives, after; } cases[] = {{3, 2}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
        sprig::settings().setInt("actorCurrentSMNum", c.lives);
        kelvo::GameLayer* layer = failLevelOne(engine);
        ASSERT_NE(layer, nullptr);
        sprig::Node* holder = layer->getChildByTag(700);
        ASSERT_NE(holder, nullptr);
        // The level below takes no touches while the dialog is up.
        EXPECT_FALSE(layer->isTouchEnabled());
        const Json dialog = InProcess::dump(holder);
        const Json* digit = find(dialog, [](const Json& n) {
            return n["class"] == "Sprite" && n.contains("texture") && n["texture"] == "images/font2.png";
        });
        ASSERT_NE(digit, nullptr);
        EXPECT_FLOAT_EQ((*digit)["x"].get<float>(), 350.0f);
        EXPECT_NE(byText(dialog, "240"), nullptr);
        EXPECT_NE(byTexture(dialog, "images/an_pass2.png"), nullptr);

        tapNode(engine, buttonWith(dialog, "images/gb.png"));
        // Closing changes the scene, which takes a frame. From here on only the store and the
        // running scene are looked at, no longer the layer.
        engine.frames(1);
        // The default of -1 tells a stored 0 from a value that is missing.
        EXPECT_EQ(stored("actorCurrentSMNum", -1), c.after);
        EXPECT_NE(byClass(InProcess::dump(), "MapLayer"), nullptr);
    }
}

TEST(FailedDialog, ContinueSpendsOneExtraMovesItemForFiveMoreMovesAndTheLevelCanEndAgain) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    // Two units are held, so the stored 1 below shows that exactly one was spent.
    sprig::settings().setInt("levelId1001", 2);
    kelvo::GameLayer* layer = failLevelOne(engine);
    ASSERT_NE(layer, nullptr);
    const Json dialog = InProcess::dump(layer->getChildByTag(700));
    tapNode(engine, buttonWith(dialog, "images/an_zlyc.png"));
    EXPECT_EQ(layer->getLastCanMoveCount(), 5);
    EXPECT_EQ(stored("levelId1001"), 1);
    EXPECT_EQ(layer->getChildByTag(700), nullptr);
    // Continue has to take back the game over state as well. Otherwise the board would refuse
    // swaps and the level could not end a second time.
    EXPECT_FALSE(layer->isGameOver());
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_EQ((*childByTag(InProcess::dump(layer), 50))["enabled"], true);

    // The board takes swaps again; spending the five moves ends the level by the usual rule.
    for (int move = 0; move < 5; ++move) ASSERT_TRUE(playOneMove(engine, layer)) << move;
    EXPECT_EQ(layer->getLastCanMoveCount(), 0);
    EXPECT_TRUE(layer->isGameOver());
    // The second ending overwrites the 240 points stored by the first.
    EXPECT_EQ(stored("levelScore1"), layer->getCurScore());
}

TEST(FailedDialog, ContinueWithoutAnItemOffersItAndSpendsNothing) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    kelvo::GameLayer* layer = failLevelOne(engine);
    ASSERT_NE(layer, nullptr);
    const Json dialog = InProcess::dump(layer->getChildByTag(700));
    tapNode(engine, buttonWith(dialog, "images/an_zlyc.png"));
    tapNode(engine, buttonWith(dialog, "images/an_zlyc.png"));  // a second press stacks no second offer
    int offers = 0;
    // The children are counted because getChildByTag returns a single node and would hide a second
    // offer with the same tag.
    for (sprig::Node* c : layer->getChildren()) offers += c->getTag() == 200 ? 1 : 0;
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(layer->getLastCanMoveCount(), 0);
    EXPECT_EQ(stored("levelId1001"), 0);
    EXPECT_TRUE(layer->isGameOver());
    EXPECT_NE(layer->getChildByTag(700), nullptr);
    sprig::Node* offer = layer->getChildByTag(200);
    ASSERT_NE(offer, nullptr);
    EXPECT_NE(byClass(InProcess::dump(offer), "BuyItemLayer"), nullptr);
    EXPECT_NE(byTexture(InProcess::dump(offer), "images/dj_1001.png"), nullptr);
    engine.wait(0.5);  // rises 380 points in 0.4 s
    EXPECT_FLOAT_EQ(offer->getPositionY(), 380.0f);
    // Opening the offer must not switch the HUD menu on again, since the failed dialog is still
    // below it.
    EXPECT_EQ((*childByTag(InProcess::dump(layer), 50))["enabled"], false);

    // Buying leaves the HUD menu off under the failed dialog, and its buttons stay quiet while the level is
    // over: the units are spent only through the dialog's continue.
    sprig::settings().setInt("actorCoinNum", 20);
    tapNode(engine, buttonWith(InProcess::dump(offer), "images/an_qd.png"));
    // From none held to four: one purchase brings four units.
    EXPECT_EQ(stored("levelId1001"), 4);
    EXPECT_EQ((*childByTag(InProcess::dump(layer), 50))["enabled"], false);
    // Neither button may act: the moves stay at 0, the four units stay unspent and no side menu
    // appears.
    tapHudItem(engine, layer, 1001);
    tapHudItem(engine, layer, 1000);
    EXPECT_EQ(layer->getLastCanMoveCount(), 0);
    EXPECT_EQ(stored("levelId1001"), 4);
    EXPECT_EQ(layer->getChildByTag(100), nullptr);
    engine.wait(1.1);  // the purchase confirmation closes the item dialog
    EXPECT_EQ(layer->getChildByTag(200), nullptr);
    // Now that units are held, the same button continues the level instead of offering the item: 0
    // + 5 moves, 4 - 1 units.
    tapNode(engine, buttonWith(InProcess::dump(layer->getChildByTag(700)), "images/an_zlyc.png"));
    EXPECT_EQ(layer->getLastCanMoveCount(), 5);
    EXPECT_EQ(stored("levelId1001"), 3);
    EXPECT_EQ(layer->getChildByTag(700), nullptr);
}

// Ended through the quit confirmation the level is not over, so only the switched-off HUD menu keeps its buttons
// from opening a second side menu, quit confirmation and failed dialog over this one.
TEST(FailedDialog, AfterAQuitTheItemOfferLeavesTheHudMenuOffUntilContinue) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    sprig::settings().setInt("actorCoinNum", 20);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    tapHudItem(engine, layer, 1000);
    // Lets the side menu finish sliding in, so that its exit button is tapped where it comes to
    // rest.
    engine.wait(0.3);
    tapNode(engine, buttonWith(InProcess::dump(layer->getChildByTag(100)), "images/an_tc.png"));
    engine.wait(0.5);
    ASSERT_NE(layer->getChildByTag(800), nullptr);
    tapNode(engine, buttonWith(InProcess::dump(layer->getChildByTag(800)), "images/an_js.png"));
    engine.wait(0.5);
    ASSERT_NE(layer->getChildByTag(700), nullptr);
    // Quitting leaves the unused moves in place, so the checks below compare with this count and
    // not with 0.
    const int moves = layer->getLastCanMoveCount();

    // The order matters. Closing the offer comes first and leaves nothing held, so continue makes
    // the offer again; after the purchase four units are held and continue would spend one.
    const struct {
        const char* button;
        int held;
    } offerEnds[] = {{"images/gb.png", 0}, {"images/an_qd.png", 4}};
    for (const auto& end : offerEnds) {
        SCOPED_TRACE(end.button);
        tapNode(engine, buttonWith(InProcess::dump(layer->getChildByTag(700)), "images/an_zlyc.png"));
        engine.wait(0.5);
        ASSERT_NE(layer->getChildByTag(200), nullptr);
        tapNode(engine, buttonWith(InProcess::dump(layer->getChildByTag(200)), end.button));
        // Long enough for the purchase confirmation, which closes the offer by itself. The close
        // button's case simply waits along.
        engine.wait(1.1);
        EXPECT_EQ(layer->getChildByTag(200), nullptr);
        EXPECT_EQ(stored("levelId1001"), end.held);
        EXPECT_EQ((*childByTag(InProcess::dump(layer), 50))["enabled"], false);
        // The item button is tried too, because after the purchase a unit is there to spend; the
        // move count below would show it.
        tapHudItem(engine, layer, 1000);
        tapHudItem(engine, layer, 1001);
        engine.wait(0.3);
        EXPECT_EQ(layer->getChildByTag(100), nullptr) << "no side menu over the failed dialog";
        EXPECT_EQ(layer->getChildByTag(200), nullptr);
        EXPECT_EQ(layer->getLastCanMoveCount(), moves);
    }
    tapNode(engine, buttonWith(InProcess::dump(layer->getChildByTag(700)), "images/an_zlyc.png"));
    EXPECT_EQ(layer->getChildByTag(700), nullptr);
    // The five moves are added to those left over from before the quit.
    EXPECT_EQ(layer->getLastCanMoveCount(), moves + 5);
    EXPECT_EQ((*childByTag(InProcess::dump(layer), 50))["enabled"], true);
}
