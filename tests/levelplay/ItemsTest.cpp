// The three item buttons (extra moves, brush, scissors) with their counts, the tools on the board, the purchase
// fallback, and the item purchase dialog with the coin shortage notice.
#include "LevelHelpers.h"

#include <gtest/gtest.h>

#include "shell/Navigator.h"
#include "sprig/Settings.h"

using namespace levelplay_test;

namespace {

// Plays the item buttons and the purchase dialog on opened levels and checks both what the layer
// shows and what the settings store holds. Tests seed the store with item counts or coins, open a
// level, tap through the helpers, and then read the layer, the store or a dump. A dump is a
// snapshot, so a new one is taken wherever a change has to be seen.
constexpr int kToolLevel = 99;  // the fixture board of map/99.tmx

// The grid is indexed by column, then row, and row 0 is the top: in the scissors test the new
// candy comes in there.
int candyAt(const kelvo::GameLayer* layer, int x, int y) {
    return layer->getBoard().candy[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

// The x of the blinking mark under the selected tool, or -1.
float tipX(const kelvo::GameLayer* layer) {
    const Json d = InProcess::dump(layer);
    const Json* tip = byTexture(d, "images/item_select_tip.png");
    return tip != nullptr ? (*tip)["x"].get<float>() : -1.0f;
}

}  // namespace

TEST(Items, ExtraMovesAddFiveAndTheCountFollowsTheStoreWithinAFrame) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    sprig::settings().setInt("levelId1001", 3);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    // Extra moves need no target on the board: the tap alone spends one unit, 3 to 2, and raises
    // the moves left.
    tapHudItem(engine, layer, 1001);
    EXPECT_EQ(layer->getLastCanMoveCount(), 11);
    EXPECT_EQ(stored("levelId1001"), 2);
    const Json d = InProcess::dump(layer);
    // The count labels are told apart by their x, 255 for item 1001 and 435 for 1003, since the
    // text alone could match another label.
    EXPECT_NE(find(d, [](const Json& n) { return n["class"] == "Label" && n["text"] == "2" && n["x"] == 255.0; }),
              nullptr);
    sprig::settings().setInt("levelId1003", 7);  // bought elsewhere
    engine.frames(1);
    EXPECT_NE(find(InProcess::dump(layer),
                   [](const Json& n) { return n["class"] == "Label" && n["text"] == "7" && n["x"] == 435.0; }),
              nullptr);
}

TEST(Items, ToolButtonsSelectDeselectAndSwapTheSelection) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    sprig::settings().setInt("levelId1002", 1);
    sprig::settings().setInt("levelId1003", 1);
    kelvo::GameLayer* layer = openLevel(engine, kToolLevel);
    ASSERT_NE(layer, nullptr);
    tapHudItem(engine, layer, 1002);
    EXPECT_EQ(layer->getSelectedItem(), 1002);
    // The mark's x shows which tool is selected: 310 for item 1002 and 400 for 1003.
    EXPECT_FLOAT_EQ(tipX(layer), 310.0f);
    tapHudItem(engine, layer, 1003);
    EXPECT_EQ(layer->getSelectedItem(), 1003);
    EXPECT_FLOAT_EQ(tipX(layer), 400.0f);
    tapHudItem(engine, layer, 1003);
    EXPECT_EQ(layer->getSelectedItem(), 0);
    EXPECT_FLOAT_EQ(tipX(layer), -1.0f);
    // Selecting a tool is free, so after three taps on the buttons both counts are still 1.
    EXPECT_EQ(stored("levelId1002"), 1);
    EXPECT_EQ(stored("levelId1003"), 1);
}

TEST(Items, ScissorsRefuseASpecialCandyAndCutAPlainOneWithoutUsingAMove) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    sprig::settings().setInt("levelId1003", 2);
    kelvo::GameLayer* layer = openLevel(engine, kToolLevel);
    ASSERT_NE(layer, nullptr);
    const int moves = layer->getLastCanMoveCount();
    tapHudItem(engine, layer, 1003);
    // Cell 4,4 of this board holds a special candy, 35. The tap on it is refused and the tool
    // stays selected with both units left, so the next tap can still use it.
    const sprig::Vec2 line = cellCentre(layer, {4, 4});
    engine.tap(line.x, line.y);
    EXPECT_EQ(layer->getSelectedItem(), 1003);
    EXPECT_EQ(candyAt(layer, 4, 4), 35);
    EXPECT_EQ(stored("levelId1003"), 2);

    // Read before the cut, because this candy falls into the cut cell and could not be told apart
    // afterwards.
    const int above = candyAt(layer, 1, 0);
    const sprig::Vec2 plain = cellCentre(layer, {1, 1});
    engine.tap(plain.x, plain.y);
    // These checks come before the board settles: the tap itself clears the selection, spends one
    // unit and scores 60 for the one candy.
    EXPECT_EQ(layer->getSelectedItem(), 0);
    EXPECT_EQ(stored("levelId1003"), 1);
    EXPECT_EQ(layer->getCurScore(), 60);
    // The cells below can only be compared once the falling has stopped.
    ASSERT_TRUE(settle(engine, layer));
    EXPECT_EQ(candyAt(layer, 1, 1), above);  // the column above fell by one
    EXPECT_GT(candyAt(layer, 1, 0), 0);      // and a new candy came in at the top
    EXPECT_EQ(layer->getLastCanMoveCount(), moves);
}

TEST(Items, BrushTurnsAPlainCandyIntoASpecialOfItsColour) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    sprig::settings().setInt("levelId1002", 1);
    kelvo::GameLayer* layer = openLevel(engine, kToolLevel);
    ASSERT_NE(layer, nullptr);
    // Guards the fixture: the values accepted below belong to this candy's colour, so a different
    // start would make them wrong.
    ASSERT_EQ(candyAt(layer, 1, 1), 32);  // colour index 3
    tapHudItem(engine, layer, 1002);
    const sprig::Vec2 p = cellCentre(layer, {1, 1});
    engine.tap(p.x, p.y);
    const int g = candyAt(layer, 1, 1);
    // The accepted values lie six apart, and the test leaves open which of them the brush makes.
    EXPECT_TRUE(g == 38 || g == 44 || g == 50) << g;
    EXPECT_EQ(stored("levelId1002"), 0);
    EXPECT_EQ(layer->getSelectedItem(), 0);
    EXPECT_EQ(layer->getCurScore(), 0);  // no clearing, no cascade
}

TEST(Items, AToolWhoseUnitsWereSpentMeanwhileSpendsNothing) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    sprig::settings().setInt("levelId1002", 1);
    kelvo::GameLayer* layer = openLevel(engine, kToolLevel);
    ASSERT_NE(layer, nullptr);
    tapHudItem(engine, layer, 1002);
    // The unit disappears between selecting the tool and tapping the cell, so the count has to be
    // checked at the moment of use, not only at selection.
    sprig::settings().setInt("levelId1002", 0);
    const sprig::Vec2 p = cellCentre(layer, {1, 1});
    engine.tap(p.x, p.y);
    EXPECT_EQ(candyAt(layer, 1, 1), 32);
    // The fallback of -1 tells a missing key from a stored 0, which the usual fallback of 0 would
    // hide.
    EXPECT_EQ(stored("levelId1002", -1), 0);
    EXPECT_EQ(layer->getSelectedItem(), 0);
}

TEST(Items, ANoneHeldButtonOffersThePurchaseDialogRisingOverTheLevel) {
    for (int id : {1001, 1002, 1003}) {
        SCOPED_TRACE(id);
        // Each id gets a new engine, so no dialog or selection carries over from the one before.
        InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
        kelvo::GameLayer* layer = openLevel(engine, 1);
        ASSERT_NE(layer, nullptr);
        tapHudItem(engine, layer, id);
        EXPECT_EQ(layer->getSelectedItem(), 0);
        sprig::Node* offer = layer->getChildByTag(200);
        ASSERT_NE(offer, nullptr);
        EXPECT_NE(byTexture(InProcess::dump(offer), "images/dj_" + std::to_string(id) + ".png"), nullptr);
        // Tag 50 is the HUD menu, which is switched off while the offer is open.
        EXPECT_EQ((*childByTag(InProcess::dump(layer), 50))["enabled"], false);
        // 0.48 s is 28.8 frames, so the 29th is the first frame by which the rise is over.
        engine.frames(29);  // 2T = 0.48 s
        EXPECT_FLOAT_EQ(offer->getPositionY(), 380.0f);
        // Closing switches the HUD menu back on.
        tapNode(engine, buttonWith(InProcess::dump(offer), "images/gb.png"));
        EXPECT_EQ(layer->getChildByTag(200), nullptr);
        EXPECT_EQ((*childByTag(InProcess::dump(layer), 50))["enabled"], true);
    }
}

TEST(Purchase, PricesAndQuantitiesWithNoCeilingAndTheDialogClosesAfterItsConfirmation) {
    // A row gives coins and units before and after the purchase. Item 1001 costs 20 for 4 units,
    // so 20 coins and 28 held become 0 and 32. The rows for 1001, 1003 and 1006 hold exactly the
    // price, which must be enough.
    const struct {
        int id, coins, held, coinsAfter, heldAfter;
    } cases[] = {
        {1001, 20, 28, 0, 32}, {1002, 25, 0, 5, 1}, {1003, 40, 1, 0, 5}, {1005, 100, 0, 80, 1}, {1006, 20, 2, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
        sprig::settings().setInt("actorCoinNum", c.coins);
        const std::string key = "levelId" + std::to_string(c.id);
        kelvo::GameLayer* layer = openLevel(engine, 1);
        ASSERT_NE(layer, nullptr);
        sprig::settings().setInt(key, c.held);  // after the build step, which uses up the boosters
        // Opened through the navigator, because a tap on the HUD button uses the item when units
        // are held and makes no offer.
        kelvo::Navigator::push(layer, kelvo::DialogId::BuyItem, {.item = c.id, .entranceTime = 0.2f});
        engine.wait(0.3);
        // The dump is taken after the wait, since the dialog moves as it enters and the tap must
        // hit the button where it is now.
        tapNode(engine, buttonWith(InProcess::dump(layer->getChildByTag(200)), "images/an_qd.png"));
        EXPECT_EQ(stored("actorCoinNum"), c.coinsAfter);
        EXPECT_EQ(stored(key), c.heldAfter);
        EXPECT_EQ((*childByTag(InProcess::dump(layer), 50))["enabled"], true);  // on at once
        EXPECT_NE(byTexture(InProcess::dump(layer->getChildByTag(200)), "images/tst1.png"), nullptr);
        // 55 frames are about 0.92 s, still inside the confirmation, and 65 are about 1.08 s, past
        // it. The margins leave room for the frames of the tap.
        engine.frames(55);  // the confirmation runs 1.0 s
        EXPECT_NE(layer->getChildByTag(200), nullptr);
        engine.frames(10);
        EXPECT_EQ(layer->getChildByTag(200), nullptr);
    }
}

TEST(Purchase, AHandEditedCountAtTheIntLimitStaysThere) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    sprig::settings().setInt("actorCoinNum", 40);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    // This is the largest 32-bit int, so adding the 4 bought units would overflow. The count has
    // to stay here, while the 40 coins are still taken.
    sprig::settings().setInt("levelId1003", 2147483647);
    kelvo::Navigator::push(layer, kelvo::DialogId::BuyItem, {.item = 1003, .entranceTime = 0.2f});
    engine.wait(0.3);
    tapNode(engine, buttonWith(InProcess::dump(layer->getChildByTag(200)), "images/an_qd.png"));
    EXPECT_EQ(stored("levelId1003"), 2147483647);
    EXPECT_EQ(stored("actorCoinNum"), 0);
}

TEST(Purchase, ShortCoinsShowTheNoticeOverTheOpenerAndChargeNothing) {
    constexpr int kNotice = kelvo::tags::of(kelvo::DialogId::CoinNotice);
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    // One coin short of the price of 40, the nearest miss.
    sprig::settings().setInt("actorCoinNum", 39);
    kelvo::GameLayer* layer = openLevel(engine, 1);
    ASSERT_NE(layer, nullptr);
    tapHudItem(engine, layer, 1003);  // none held: the offer
    engine.wait(0.6);
    sprig::Node* offer = layer->getChildByTag(200);
    ASSERT_NE(offer, nullptr);
    // A copy of the dumped button is kept for three taps. It holds only recorded coordinates, so
    // it is right as long as the dialog stays where it came to rest.
    const Json buy = buttonWith(InProcess::dump(offer), "images/an_qd.png");
    tapNode(engine, buy);
    tapNode(engine, buy);  // twice before closing: two notices
    EXPECT_EQ(stored("actorCoinNum"), 39);
    EXPECT_EQ(stored("levelId1003"), 0);
    // Comparing pointers shows that this is the same dialog and not a new one with the same tag.
    EXPECT_EQ(layer->getChildByTag(200), offer);
    sprig::Node* notice = layer->getChildByTag(kNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(byClass(InProcess::dump(notice), "BuyCoinLayer"), nullptr);
    EXPECT_NE(byTexture(InProcess::dump(notice), "images/uibg9_notneedbuy.png"), nullptr);
    engine.wait(0.5);
    EXPECT_FLOAT_EQ(notice->getPositionY(), -(400.0f - 220.0f));

    int notices = 0;
    // A lookup by tag gives a single node, so the notices are counted over the children.
    for (sprig::Node* c : layer->getChildren()) notices += c->getTag() == kNotice ? 1 : 0;
    EXPECT_EQ(notices, 2);
    for (int i = 0; i < 2; ++i) {
        // Closing one notice lets the next lookup find the other, and after two rounds none is
        // left.
        sprig::Node* first = layer->getChildByTag(kNotice);
        ASSERT_NE(first, nullptr);
        tapNode(engine, buttonWith(InProcess::dump(first), "images/gb.png"));
    }
    EXPECT_EQ(layer->getChildByTag(kNotice), nullptr);
    EXPECT_EQ(layer->getChildByTag(200), offer);  // the asking dialog is still open and usable
    // The dialog goes by the coins held at the tap, not by those held when it opened, so topping
    // up to 40 is enough to buy.
    sprig::settings().setInt("actorCoinNum", 40);
    tapNode(engine, buy);
    EXPECT_EQ(stored("levelId1003"), 4);
    EXPECT_EQ(stored("actorCoinNum"), 0);
}
