// The world map's purchases: the item shop, the lives dialog and the coin shortage notice.
#include "Helpers.h"

#include <gtest/gtest.h>

using namespace fe;

namespace {

// The half second lets the shop come in before the caller's next dump or tap.
std::string openShop() { return toMap() + tap(at::mapShop) + "wait 0.5\n"; }

}  // namespace

// Each row fills the store, opens the shop, presses one button and compares screen, sound and
// store. A row ends in one of three ways: the purchase goes through, the item ceiling refuses it,
// or the coin notice appears. Only the first may change coins or count.
TEST(Shop, PricesCeilingAndCoinNotice) {
    struct Case {
        const char* what;
        const char* button;
        const char* item;  // store key of the item's count
        // The rows pin the ceiling at 30 from both sides: scissors come four at a time, so 26 held
        // becomes 30 and is sold, while 27 would become 31 and is refused with the 40 coins kept.
        // Moves also add four, 3 to 7, and a brush adds one. With 2147483647 held, adding four
        // would not fit an int, and the row still expects a plain refusal.
        int coins, held;
        int coinsAfter, heldAfter;
        const char* picture;  // the tip, the error, or null for the coin notice
    } cases[] = {
        {"brush with 19 coins: notice", at::shopBrush, "levelId1002", 19, 0, 19, 0, nullptr},
        {"brush for 20", at::shopBrush, "levelId1002", 20, 0, 0, 1, "images/tst1.png"},
        {"scissors for 40, 26 held", at::shopScissors, "levelId1003", 40, 26, 0, 30, "images/tst1.png"},
        {"scissors, 27 held: over the ceiling", at::shopScissors, "levelId1003", 40, 27, 40, 27,
         "images/itemError.png"},
        {"brush, 30 held", at::shopBrush, "levelId1002", 20, 30, 20, 30, "images/itemError.png"},
        {"moves for 20", at::shopMoves, "levelId1001", 25, 3, 5, 7, "images/tst1.png"},
        {"negative coins from a hand-edited store: notice", at::shopMoves, "levelId1001", -10, 0, -10, 0, nullptr},
        {"too few coins wins over the ceiling", at::shopScissors, "levelId1003", 39, 30, 39, 30, nullptr},
        {"a hand-edited count at the int limit is over the ceiling", at::shopScissors, "levelId1003", 40, 2147483647,
         40, 2147483647, "images/itemError.png"},
    };
    for (const Case& c : cases) {
        // A new device for each row keeps coins and counts from carrying over to the next.
        Device d;
        const std::string setup = std::string(kRewardTaken) + "set actorCoinNum int " + std::to_string(c.coins) +
                                  "\nset " + c.item + " int " + std::to_string(c.held) + "\n";
        // Three dumps frame the purchase: the open shop, 0.3 s after the press while the picture
        // is still up, and 1.2 s later when it must be gone. Shortening the second wait could
        // catch the picture before it leaves.
        ScriptResult r = d.run(setup + openShop() + "dump\n" + tap(c.button) +
                               "wait 0.3\ndump\nwait 1.2\ndump\nget actorCoinNum\n" + "get " + c.item + "\nquit\n");
        ASSERT_EQ(r.status, 0) << r.err;
        auto dumps = r.dumps();
        ASSERT_EQ(dumps.size(), 3u) << c.what;
        const Json* shop = byClass(dumps[1], "ShopLayer");
        ASSERT_NE(shop, nullptr) << c.what;
        // The picture decides which set of checks applies; null stands for the coin notice, which
        // must appear without either picture's checks.
        if (c.picture) {
            EXPECT_EQ(withTexture(*shop, c.picture).size(), 1u) << c.what;
            EXPECT_FALSE(menuEnabled(dumps[1], "ShopLayer", 50)) << c.what << ": no purchase or close meanwhile";
            // The refusal at the ceiling is expected to play the same sound as a completed
            // purchase; only the coin notice sounds different.
            EXPECT_EQ(effects(dumps[1]), (std::vector<std::string>{"sounds/buy_something.mp3"})) << c.what;
            EXPECT_FALSE(shows(dumps[1], "BuyCoinLayer")) << c.what;
        } else {
            EXPECT_TRUE(shows(dumps[1], "BuyCoinLayer")) << c.what;
            EXPECT_EQ(effects(dumps[1]), (std::vector<std::string>{"sounds/normal.mp3"})) << c.what;
            const Json* map = byClass(dumps[1], "MapLayer");
            // Fails when the map is missing, when it has no node tagged 130, or when the notice is
            // absent. The map is tested first so that a null pointer never reaches byTag.
            EXPECT_NE(map && byTag(*map, 130) ? byClass(dumps[1], "BuyCoinLayer") : nullptr, nullptr)
                << c.what << ": on the world map, above the shop";
        }
        // Afterwards the picture is gone and the shop answers again.
        const Json* after = byClass(dumps[2], "ShopLayer");
        ASSERT_NE(after, nullptr);
        EXPECT_TRUE(withTexture(*after, "images/tst1.png").empty());
        EXPECT_TRUE(withTexture(*after, "images/itemError.png").empty());
        EXPECT_TRUE(menuEnabled(dumps[2], "ShopLayer", 50)) << c.what;
        // Values come in script order: coins first, then the item's count.
        auto g = r.gets();
        ASSERT_EQ(g.size(), 2u);
        EXPECT_EQ(asInt(g[0]), c.coinsAfter) << c.what;
        EXPECT_EQ(asInt(g[1]), c.heldAfter) << c.what;
        // The count labels follow the store.
        auto texts = labelTexts(*after);
        // The count may stand in any label of the shop, so the order of the rows is not fixed
        // here. After the first brush is bought, some label must read 1.
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(c.heldAfter)), texts.end()) << c.what;
    }
}

// Starts with 2 lives and exactly the 20 coins a refill costs, so success must leave 5 lives and 0
// coins. The three dumps show the shop before the refill, after it, and the map once the shop is
// closed.
TEST(Shop, LivesRefillRemovesItsButtonAndTheTopBarFollows) {
    Device d;
    ScriptResult r = d.run(std::string(kRewardTaken) + "set actorCoinNum int 20\nset actorCurrentSMNum int 2\n" +
                           openShop() + "dump\n" + tap(at::shopRefill) +
                           "dump\nget actorCurrentSMNum\nget actorCoinNum\n" + tap(at::shopClose) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 3u);
    const Json* before = byClass(dumps[0], "ShopLayer");
    ASSERT_NE(before, nullptr);
    // Four buttons match four prices: brush, moves and refill at 20, scissors at 40. After the
    // refill one button and one 20 must be gone together.
    EXPECT_EQ(withTexture(*before, "images/an_shop.png").size(), 4u);
    auto prices = labelTexts(*before);
    // Labels are compared whole, so an item count of exactly 20 or 40 would be counted as a price;
    // the setup leaves the item counts alone.
    EXPECT_EQ(std::count(prices.begin(), prices.end(), "20"), 3);
    EXPECT_EQ(std::count(prices.begin(), prices.end(), "40"), 1);
    EXPECT_FALSE(flag(kelvo::test::field(*byClass(dumps[0], "MapSprite"), "touch"))) << "no scrolling under the shop";

    const Json* after = byClass(dumps[1], "ShopLayer");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(withTexture(*after, "images/an_shop.png").size(), 3u) << "the refill button is gone";
    auto pricesAfter = labelTexts(*after);
    EXPECT_EQ(std::count(pricesAfter.begin(), pricesAfter.end(), "20"), 2);
    EXPECT_EQ(withTexture(*after, "images/dj_shop_1001.png").size(), 1u) << "the row's picture stays";
    EXPECT_TRUE(menuEnabled(dumps[1], "ShopLayer", 50)) << "the refill runs no animation";
    // Both values are read while the shop is still open, so the refill must reach the store
    // without waiting for the close.
    EXPECT_EQ(asInt(r.gets()[0]), 5);
    EXPECT_EQ(asInt(r.gets()[1]), 0);
    const Json* map = byClass(dumps[1], "MapLayer");
    // Takes the first match in drawing order below the map. The class must be exactly Sprite,
    // which leaves out other node types that use the same font picture.
    const Json* digit = findFirst(
        *map, [](const Json& n) { return str(n["texture"]) == "images/font2.png" && str(n["class"]) == "Sprite"; });
    ASSERT_NE(digit, nullptr);
    // Digits lie side by side in the font picture, 32 wide each, so a 5 starts at x = 160.
    EXPECT_EQ(num((*digit)["rect"][0]), 5 * 32) << "the top bar shows 5 while the shop is still open";

    // Closing must give back both the map's menu and its scrolling, which was off in the first
    // dump.
    EXPECT_FALSE(shows(dumps[2], "ShopLayer"));
    EXPECT_TRUE(menuEnabled(dumps[2], "MapLayer", 50));
    EXPECT_TRUE(flag(kelvo::test::field(*byClass(dumps[2], "MapSprite"), "touch")));
}

// At 5 lives or more the row keeps its picture and shows an extra tip picture where a refill is
// not offered, leaving only the three item buttons.
TEST(Shop, FullLivesShowTheRowWithoutAButton) {
    // 9 is a hand-edited count above the limit: no refill that would charge coins to lower it.
    for (int lives : {5, 9}) {
        Device d;
        ScriptResult r = d.run(std::string(kRewardTaken) + "set actorCurrentSMNum int " + std::to_string(lives) + "\n" +
                               openShop() + "dump\nquit\n");
        const Json* shop = byClass(r.lastDump(), "ShopLayer");
        ASSERT_NE(shop, nullptr) << lives;
        EXPECT_EQ(withTexture(*shop, "images/an_shop.png").size(), 3u) << lives;
        EXPECT_EQ(withTexture(*shop, "images/dj_shop_1001.png").size(), 1u) << lives;
        EXPECT_EQ(withTexture(*shop, "images/dj_shop_1001_tip.png").size(), 1u) << lives;
    }
}

// With 5 coins a brush at 20 is out of reach, so two presses put up two notices. Each close must
// remove one and leave the shop alone: 2, then 1, then 0. The coins are then raised to 20 with the
// shop still open, so the last purchase succeeds only if the shop uses the current amount, not the
// one it opened with.
TEST(Shop, CoinNoticeClosesAloneAndLeavesTheShopWorking) {
    Device d;
    ScriptResult r = d.run(std::string(kRewardTaken) + "set actorCoinNum int 5\nset levelId1002 int 0\n" + openShop() +
                           tap(at::shopBrush) + tap(at::shopBrush) + "wait 0.5\ndump\n" + tap(at::coinNoticeClose) +
                           "dump\n" + tap(at::coinNoticeClose) + "dump\nset actorCoinNum int 20\n" +
                           tap(at::shopBrush) + "get levelId1002\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 3u);
    // Counts every notice in the scene, because a check for mere presence could not tell two from
    // one.
    auto notices = [](const Json& dump) {
        return findAll(dump["scene"], [](const Json& n) { return str(n["class"]) == "BuyCoinLayer"; }).size();
    };
    EXPECT_EQ(notices(dumps[0]), 2u);
    EXPECT_EQ(notices(dumps[1]), 1u);
    EXPECT_EQ(notices(dumps[2]), 0u);
    EXPECT_TRUE(shows(dumps[2], "ShopLayer"));
    EXPECT_EQ(asInt(r.gets()[0]), 1) << "the shop still sells";
}

// The dialog has two faces, told apart by their background: below 5 lives it offers a refill, at 5
// or more its confirm button only closes it. Each row names the button to press, since the two
// faces use separate confirm positions.
TEST(LivesDialog, RefillFaceFullFaceAndTheNotice) {
    struct Case {
        const char* what;
        int lives, coins;
        const char* background;
        const char* press;
        int livesAfter, coinsAfter;
        // A successful refill, a full confirm and the close button all end the dialog. Only the
        // shortage row, 4 lives with 19 coins, keeps it open and adds the notice.
        bool closed, notice;
    } cases[] = {
        {"0 lives, 20 coins", 0, 20, "images/uibg10_needbuy.png", at::livesConfirm, 5, 0, true, false},
        {"4 lives, 19 coins", 4, 19, "images/uibg10_needbuy.png", at::livesConfirm, 4, 19, false, true},
        {"full: confirm only closes", 5, 50, "images/uibg10.png", at::livesFullConfirm, 5, 50, true, false},
        {"close", 3, 50, "images/uibg10_needbuy.png", at::livesClose, 3, 50, true, false},
        {"hand-edited 9 lives: no refill down to 5", 9, 50, "images/uibg10.png", at::livesFullConfirm, 9, 50, true,
         false},
    };
    for (const Case& c : cases) {
        Device d;
        ScriptResult r = d.run(std::string(kRewardTaken) + "set actorCoinNum int " + std::to_string(c.coins) +
                               "\nset actorCurrentSMNum int " + std::to_string(c.lives) + "\n" + toMap() +
                               tap(at::mapLivesBar) + "wait 0.5\ndump\n" + tap(c.press) + "wait 0.5\ndump\n" +
                               "get actorCurrentSMNum\nget actorCoinNum\nquit\n");
        ASSERT_EQ(r.status, 0) << r.err;
        auto dumps = r.dumps();
        ASSERT_EQ(dumps.size(), 2u);
        const Json* dialog = byClass(dumps[0], "BuySMLayer");
        ASSERT_NE(dialog, nullptr) << c.what;
        EXPECT_EQ(withTexture(*dialog, c.background).size(), 1u) << c.what;
        // The map must not scroll while the dialog is up, whichever face it shows.
        EXPECT_FALSE(flag(kelvo::test::field(*byClass(dumps[0], "MapSprite"), "touch"))) << c.what;
        EXPECT_EQ(shows(dumps[1], "BuySMLayer"), !c.closed) << c.what;
        EXPECT_EQ(shows(dumps[1], "BuyCoinLayer"), c.notice) << c.what;
        // The map is checked for touches only when the dialog has gone; in the shortage row it is
        // still covered.
        if (c.closed) {
            EXPECT_TRUE(menuEnabled(dumps[1], "MapLayer", 50)) << c.what;
            EXPECT_TRUE(flag(kelvo::test::field(*byClass(dumps[1], "MapSprite"), "touch"))) << c.what;
        }
        // Only the first row may change the store, from 0 lives and 20 coins to 5 and 0. The
        // others must read back what was set, including 9 lives, which must not drop to 5.
        EXPECT_EQ(asInt(r.gets()[0]), c.livesAfter) << c.what;
        EXPECT_EQ(asInt(r.gets()[1]), c.coinsAfter) << c.what;
    }
}
