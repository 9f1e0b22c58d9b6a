// The pre-level dialog: number, stars, shown score and booster counts; buying a booster; close and start.
#include "Helpers.h"

#include <gtest/gtest.h>

using namespace fe;

namespace {

// Level 1's icon on a fresh map, and level 12's with the map centred on it (current level 11).
constexpr const char* kIcon1 = "135 207";
constexpr const char* kIcon12 = "240 400";

// What one dump shows of the dialog, flattened into vectors so that a test can compare a whole row
// with one expectation.
struct Shown {
    std::vector<float> digitXs;
    std::vector<float> digitCells;
    std::vector<std::string> stars;
    std::vector<std::string> labels;  // shown score, then the two counts
};

// Looks for digits and stars among the dialog's direct children only, in the order the dump lists
// them. Without a StartGameLayer in the dump everything stays empty, so a caller must check
// `labels` before indexing it.
Shown read(const Json& dump) {
    Shown s;
    const Json* dlg = byClass(dump, "StartGameLayer");
    if (!dlg) return s;
    for (const Json& c : (*dlg)["children"]) {
        if (str(c["class"]) == "Sprite" && str(c["texture"]) == "images/font2.png") {
            s.digitXs.push_back(static_cast<float>(num(c["x"])));
            // The digit is told from its place in the font sheet: the rect's left edge over a cell
            // width of 32, so an edge at 64 gives cell 2.
            s.digitCells.push_back(static_cast<float>(num(c["rect"][0]) / 32));
        }
        const std::string t = str(c["texture"]);
        // Both star pictures go into one list, so its order keeps which places are earned (dxx2)
        // and which are not (dxx1).
        if (t == "images/dxx1.png" || t == "images/dxx2.png") s.stars.push_back(t);
    }
    s.labels = labelTexts(*dlg);
    return s;
}

}  // namespace

TEST(StartGame, FreshLevelOneShowsItsTargetAndTheHeldBoosters) {
    Device d;
    // The counts are stored before the dialog opens. They differ, 2 and 7, so that swapped labels
    // would fail.
    ScriptResult r = d.run(std::string(kRewardTaken) + "set levelId1005 int 2\nset levelId1006 int 7\n" + toMap() +
                           "tap " + kIcon1 + "\nwait 0.5\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Shown s = read(r.lastDump());
    // A lone digit sits at 320; the two digits of level 12 below straddle the same centre at 305
    // and 335.
    EXPECT_EQ(s.digitXs, (std::vector<float>{320}));
    EXPECT_EQ(s.digitCells, (std::vector<float>{1}));
    EXPECT_EQ(s.stars, (std::vector<std::string>(3, "images/dxx1.png")));
    // The script stores no score for level 1, so the first label is the level's target, 300.
    EXPECT_EQ(s.labels, (std::vector<std::string>{"300", "2", "7"}));
    const Json* dlg = byClass(r.lastDump(), "StartGameLayer");
    // Searched from the scene's root, so the tagged node need not be a child of the dialog.
    const Json* node = findFirst(r.lastDump()["scene"], [](const Json& n) { return integer(n["tag"]) == 500; });
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(num((*node)["y"]), -680, 0.01) << "dropped 680 points";
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(menuEnabled(r.lastDump(), "MapLayer", 50));
}

TEST(StartGame, StarsAndShownScoreFollowTheStore) {
    Device d;
    // The score is lowered only once the dialog has closed, so the second dump shows what a new
    // opening takes from the store.
    ScriptResult r =
        d.run(std::string(kRewardTaken) +
              "set finishedLevel int 11\nset curLevel int 11\nset levelScore12 int 17500\nset levelStar12 int 2\n" +
              toMap() + "tap " + kIcon12 + "\nwait 0.5\ndump\n" + tap(at::startClose) +
              "set levelScore12 int 9000\ntap " + kIcon12 + "\n" + "tap " + kIcon12 + "\nwait 0.5\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    // Must stop the test here, since both dumps are indexed below.
    ASSERT_EQ(dumps.size(), 2u);
    const Shown passed = read(dumps[0]);
    EXPECT_EQ(passed.digitXs, (std::vector<float>{305, 335}));
    EXPECT_EQ(passed.digitCells, (std::vector<float>{1, 2}));
    // Two stored stars fill the first two places from the left and leave the third unearned.
    EXPECT_EQ(passed.stars, (std::vector<std::string>{"images/dxx2.png", "images/dxx2.png", "images/dxx1.png"}));
    ASSERT_FALSE(passed.labels.empty());
    EXPECT_EQ(passed.labels[0], "17500");
    // The stored score shows only when it beats the target: 17500 is above 15000 and appears as it
    // is, while 9000 gives way to 15000.
    const Shown failedLater = read(dumps[1]);
    ASSERT_FALSE(failedLater.labels.empty());
    EXPECT_EQ(failedLater.labels[0], "15000") << "a lower stored score shows the one-star target";
}

TEST(StartGame, BuyingABoosterShowsAtOnceAndCloseGivesTheMapBack) {
    Device d;
    // Four dumps follow the purchase: the offer open, just after the buy tap, 1.2 seconds later,
    // and after the pre-level dialog closes. The 20 coins are exactly used up, which the last
    // `get` confirms.
    ScriptResult r =
        d.run(std::string(kRewardTaken) + "set actorCoinNum int 20\n" + toMap() + "tap " + kIcon1 + "\nwait 0.5\n" +
              tap(at::startBooster1005) + "wait 0.3\ndump\n" + tap(at::buyItemBuy) + "dump\nwait 1.2\ndump\n" +
              tap(at::startClose) + "dump\nget levelId1005\nget actorCoinNum\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_TRUE(shows(dumps[0], "BuyItemLayer"));
    EXPECT_TRUE(shows(dumps[0], "StartGameLayer")) << "the pre-level dialog stays open beneath";
    // Label 0 is the score, so 1 is the first booster's count. `at` throws on a missing label,
    // which fails the test instead of reading past the end.
    EXPECT_EQ(read(dumps[1]).labels.at(1), "1") << "the count changes within a frame of the purchase";
    // Nothing in the script closes the offer: after a purchase it goes by itself within the wait.
    EXPECT_FALSE(shows(dumps[2], "BuyItemLayer"));
    EXPECT_FALSE(shows(dumps[3], "StartGameLayer"));
    EXPECT_TRUE(menuEnabled(dumps[3], "MapLayer", 50));
    const Json* map = byClass(dumps[3], "MapSprite");
    ASSERT_NE(map, nullptr);
    // This is another menu that also has tag 50, found under the map sprite's child 1: it holds
    // the level icons, apart from MapLayer's own buttons.
    EXPECT_TRUE(flag((*byTag(*childByTag(*map, 1), 50))["enabled"]));
    EXPECT_EQ(asInt(r.gets()[0]), 1);
    EXPECT_EQ(asInt(r.gets()[1]), 0);
}

// The item dialog leaves the world map's buttons off while the pre-level dialog is still open beneath it:
// otherwise the shop would open over the pre-level dialog, whose close button would then answer through it.
TEST(StartGame, TheBoosterDialogLeavesTheMapQuietUnderThePreLevelDialog) {
    Device d;
    // The offer is opened twice, left once by its close button and once by buying, so both ways
    // out are covered before the shop button is tried.
    ScriptResult r =
        d.run(std::string(kRewardTaken) + "set actorCoinNum int 20\n" + toMap() + "tap " + kIcon1 + "\nwait 0.5\n" +
              tap(at::startBooster1005) + "wait 0.3\n" + tap(at::buyItemClose) + "wait 0.1\n" +
              tap(at::startBooster1005) + "wait 0.3\n" + tap(at::buyItemBuy) + "wait 1.2\ndump\n" + tap(at::mapShop) +
              "wait 0.5\ndump\n" + tap(at::startClose) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_FALSE(shows(dumps[0], "BuyItemLayer"));
    EXPECT_TRUE(shows(dumps[0], "StartGameLayer"));
    EXPECT_FALSE(menuEnabled(dumps[0], "MapLayer", 50)) << "closed and after a purchase";
    // The tap on the shop button must have done nothing, half a second later too.
    EXPECT_FALSE(shows(dumps[1], "ShopLayer"));
    EXPECT_FALSE(shows(dumps[2], "StartGameLayer"));
    EXPECT_TRUE(menuEnabled(dumps[2], "MapLayer", 50));
}

// Closed first, the pre-level dialog leaves the booster offer on the world map: the map's buttons stay off until
// the offer goes too (the level icons come back at once: the offer does not hold them).
TEST(StartGame, ClosedUnderTheBoosterOfferTheMapStaysQuietUntilTheOfferGoes) {
    Device d;
    // No wait stands between closing and the dump, so the icons must be live again at once.
    ScriptResult r =
        d.run(std::string(kRewardTaken) + toMap() + "tap " + kIcon1 + "\nwait 0.5\n" + tap(at::startBooster1005) +
              "wait 0.3\n" + tap(at::startClose) + "dump\n" + tap(at::buyItemClose) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_FALSE(shows(dumps[0], "StartGameLayer"));
    EXPECT_TRUE(shows(dumps[0], "BuyItemLayer"));
    EXPECT_FALSE(menuEnabled(dumps[0], "MapLayer", 50));
    const Json* map = byClass(dumps[0], "MapSprite");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(flag((*byTag(*childByTag(*map, 1), 50))["enabled"]));
    EXPECT_FALSE(shows(dumps[1], "BuyItemLayer"));
    EXPECT_TRUE(menuEnabled(dumps[1], "MapLayer", 50));
}

// The booster buttons stay live under the item dialog while it rises: a second press opens no second dialog.
TEST(StartGame, ASecondBoosterPressOpensNoSecondItemDialog) {
    Device d;
    // The second tap follows with no wait, while the first offer is still rising.
    ScriptResult r = d.run(std::string(kRewardTaken) + toMap() + "tap " + kIcon1 + "\nwait 0.5\n" +
                           tap(at::startBooster1005) + "tap 290 302\nwait 0.3\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Counts the layers, because `shows` would be just as true with two of them.
    const auto offers = findAll(r.lastDump()["scene"], [](const Json& n) { return str(n["class"]) == "BuyItemLayer"; });
    EXPECT_EQ(offers.size(), 1u);
}

TEST(StartGame, StartOpensTheLevel) {
    Device d;
    ScriptResult r = d.run(std::string(kRewardTaken) + toMap() + "tap " + kIcon1 + "\nwait 0.5\ndump\n" +
                           tap(at::startStart) + "wait 0.1\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows(r.lastDump(), "GameLayer"));
    EXPECT_FALSE(shows(r.lastDump(), "MapLayer"));
    // The whole list is compared, so any further effect in this dump fails the test too.
    EXPECT_EQ(effects(r.lastDump()), (std::vector<std::string>{"sounds/start_game.mp3"}));
}
