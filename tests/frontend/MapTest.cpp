// The world map and its level map: top bar refresh, the focus rule, scrolling, icons, interstitials, lives gate.
#include "Helpers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include <gtest/gtest.h>

using namespace fe;

namespace {

// Null when the world map is not showing. The pointer leads into the dump, so the dump must
// outlive it.
const Json* levelMap(const Json& dump) { return byClass(dump, "MapSprite"); }

// The level icons in tree order, which the tests below use as level order, or an empty list
// without a map. The pointers lead into the dump as well.
std::vector<const Json*> icons(const Json& dump) {
    const Json* map = levelMap(dump);
    if (!map) return {};
    return findAll(*map, [](const Json& n) { return str(n["class"]) == "MenuItemImage"; });
}

}  // namespace

// The values change while the map is up, and each wait of 0.017 s is one frame. The bar must
// therefore read the store again by itself, without the scene being opened anew.
TEST(WorldMap, TopBarFollowsCoinsAndLivesOnTheNextFrame) {
    Device d;
    d.run(std::string(kRewardTaken) + "quit\n");
    ScriptResult r = d.run(toMap() + "dump\nset actorCoinNum int 77\nset actorCurrentSMNum int 3\nwait 0.017\ndump\n"
                                     "set actorCurrentSMNum int 12\nset actorCoinNum int -5\nwait 0.017\ndump\n"
                                     "set actorCurrentSMNum int -1\nwait 0.017\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 4u);
    // The lives digit is cut from a strip of cells 32 wide, so 5 lives start at 160. A count of 12
    // is shown as 9, at 288, and -1 as 0. Coins are shown as stored, even when negative. The full
    // picture goes with 5 here and not with 12.
    struct Expect {
        std::string coins;
        float cellX;
        const char* indicator;
    } expected[] = {{"42", 5 * 32, "images/full.png"},
                    {"77", 3 * 32, "images/full_no.png"},
                    {"-5", 9 * 32, "images/full_no.png"},
                    {"-5", 0, "images/full_no.png"}};
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        const Json* layer = byClass(dumps[i], "MapLayer");
        ASSERT_NE(layer, nullptr);
        const Json* label = findFirst(*layer, [](const Json& n) { return str(n["class"]) == "Label"; });
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(str((*label)["text"]), expected[i].coins) << i;
        // The class is checked along with the texture so that only the node drawing the digit
        // matches.
        const Json* digit = findFirst(*layer, [](const Json& n) {
            return str(n["texture"]) == "images/font2.png" && str(n["class"]) == "Sprite";
        });
        ASSERT_NE(digit, nullptr);
        // The rect lists x first and the width third, so these two lines fix which cell is shown
        // and that it is one cell wide.
        EXPECT_EQ(num((*digit)["rect"][0]), expected[i].cellX) << i << ": the lives cell stays inside the strip";
        EXPECT_EQ(num((*digit)["rect"][2]), 32);
        EXPECT_EQ(withTexture(*layer, expected[i].indicator).size(), 1u) << i;
    }
}

// A lives picture that cannot be read is reported when the count calls for it, not again on every frame.
TEST(WorldMap, ABrokenLivesPictureIsReportedOncePerChange) {
    Device d;
    const std::filesystem::path assets = std::filesystem::path(d.dataDir()) / "assets";
    std::filesystem::create_directories(assets / "images");
    // The folder given with --assets comes before the built-in pictures, so this text file takes
    // the place of the real one and fails to load as a picture.
    std::ofstream(assets / "images/full_no.png") << "not a picture";
    // Both counts, 3 and 4, call for the same broken picture. The second of waiting after each
    // gives about sixty frames in which a repeated report would show.
    ScriptResult r = d.run(std::string(kRewardTaken) + "set actorCurrentSMNum int 3\n" + toMap() + "wait 1\ndump\n" +
                               "set actorCurrentSMNum int 4\nwait 1\ndump\nquit\n",
                           "2026-03-05T10:00:00", "--assets " + assets.string());
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        int reports = 0;
        for (const Json& line : dumps[i]["log"]) reports += str(line).find("full_no.png") != std::string::npos;
        // One report for each change: a new attempt on each frame would give dozens, and none
        // would hide the broken file.
        EXPECT_EQ(reports, 1) << i;
    }
    const Json* digit = findFirst(*byClass(dumps[1], "MapLayer"), [](const Json& n) {
        return str(n["texture"]) == "images/font2.png" && str(n["class"]) == "Sprite";
    });
    ASSERT_NE(digit, nullptr);
    // The digit still moves on to 4, so the failed picture does not stop the rest of the bar.
    EXPECT_EQ(num((*digit)["rect"][0]), 4 * 32);
}

// The focus is the level after the current one, held to the icons there are. The map is moved so
// that it sits at the screen's middle, (240, 400), and then held to -720 .. 0 across and -3200 ..
// 0 up. Level 51 at (400, 1886) gives (-160, -1486). Level 2 at (320, 222) gives -80, and its 178
// is cut to 0.
TEST(WorldMap, FocusRuleAndUnlockedIcons) {
    struct Case {
        // The two stored values come first, then the map position they lead to. The icon count is
        // finished + 1, held to 1 .. 100.
        int finished, cur;
        float x, y;
        int icons;
    } cases[] = {
        {0, 1, -80, 0, 1},           // fresh install: focus level 2 at (320, 222)
        {50, 50, -160, -1486, 51},   // focus 51 at (400, 1886)
        {30, 23, -720, -464, 31},    // focus 24, x past 960
        {99, 94, -720, -3166, 100},  // focus 95
        {99, 95, -720, -3200, 100},  // focus 96 .. 100: y past 3600
        {99, 99, -148, -3200, 100},
        {100, 100, -148, -3200, 100},  // after level 100: no icon 101, focus stays on 100
        {250, 400, -148, -3200, 100},  // a hand-edited store
        {5, 101, -627, 0, 6},          // a current level beyond the table: focus on the last icon, level 6
        {-4, -9, 0, 0, 1},
    };
    Device d;
    d.run(std::string(kRewardTaken) + "quit\n");
    std::string script;
    // All cases run in one process. Each goes back to the title before the next, so the map is
    // built again and reads the values just written.
    for (const Case& c : cases)
        script += "set finishedLevel int " + std::to_string(c.finished) + "\nset curLevel int " +
                  std::to_string(c.cur) + "\n" + toMap() + "dump\n" + toTitle();
    ScriptResult r = d.run(script + "quit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    // One dump for each case, so the index below pairs them. A tap that missed would be noticed
    // here or by the null check.
    ASSERT_EQ(dumps.size(), std::size(cases));
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        const Json* map = levelMap(dumps[i]);
        ASSERT_NE(map, nullptr) << i;
        EXPECT_NEAR(num((*map)["x"]), cases[i].x, 0.01) << "case " << i;
        EXPECT_NEAR(num((*map)["y"]), cases[i].y, 0.01) << "case " << i;
        EXPECT_EQ(icons(dumps[i]).size(), static_cast<std::size_t>(cases[i].icons)) << "case " << i;
    }
}

TEST(WorldMap, IconsCarryStarsAndNumbers) {
    Device d;
    d.run(std::string(kRewardTaken) +
          "set finishedLevel int 11\nset levelStar1 int 3\nset levelStar2 int 1\nset levelStar3 int 9\nquit\n");
    ScriptResult r = d.run(toMap() + "dump\nquit\n");
    const Json* map = levelMap(r.lastDump());
    ASSERT_NE(map, nullptr);
    auto all = icons(r.lastDump());
    // Eleven finished levels and the next one to play.
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(integer((*all[0])["tag"]), 1);
    EXPECT_NEAR(num((*all[0])["x"]), 215, 0.01);
    EXPECT_NEAR(num((*all[0])["y"]), 207, 0.01);
    EXPECT_EQ(integer((*all[11])["tag"]), 12);
    EXPECT_EQ(withTexture(*map, "images/x3.png").size(), 2u) << "level 1, and level 3's hand-edited 9 shown as 3";
    EXPECT_EQ(withTexture(*map, "images/x1.png").size(), 1u);
    // Twelve icons less the three with stars stored: levels without a stored value show none.
    EXPECT_EQ(withTexture(*map, "images/x0.png").size(), 9u);
    // Digits: one for 1..9, two 16 apart for 10..12, cut from the 19 x 32 strip.
    auto digits = findAll(
        *map, [](const Json& n) { return str(n["texture"]) == "images/font4.png" && str(n["class"]) == "Sprite"; });
    // Levels 1 to 9 have one digit and levels 10 to 12 have two, so 9 + 6 = 15.
    ASSERT_EQ(digits.size(), 9u + 3u * 2u);
    // Index 9 is the first digit after the nine single ones, the "1" of level 10. Two digits 16
    // apart sit 8 to either side of the icon's middle.
    EXPECT_NEAR(num((*digits[9])["x"]), 689 - 8, 0.01);   // level 10 at x 689: "1"
    EXPECT_NEAR(num((*digits[10])["x"]), 689 + 8, 0.01);  // "0"
    EXPECT_EQ(num((*digits[10])["rect"][0]), 0);
    // A digit's cell starts at 19 times its value, so "0" is cut at 0 and "1" at 19.
    EXPECT_EQ(num((*digits[9])["rect"][0]), 19);
}

TEST(WorldMap, HundredDigitsAndNothingBeyondTheTable) {
    Device d;
    d.run(std::string(kRewardTaken) + "set finishedLevel int 100\nset curLevel int 100\nquit\n");
    ScriptResult r = d.run(toMap() + "dump\nquit\n");
    const Json* map = levelMap(r.lastDump());
    ASSERT_NE(map, nullptr);
    auto digits = findAll(
        *map, [](const Json& n) { return str(n["texture"]) == "images/font4.png" && str(n["class"]) == "Sprite"; });
    // Nine single digits, ninety pairs and one group of three make 192. An icon for level 101
    // would add three more.
    ASSERT_EQ(digits.size(), 9u + 90u * 2u + 3u);
    const float x100 = 388;
    // Three digits sit at -16, 0 and +16 around the icon, so the first and the last of the group
    // are checked.
    EXPECT_NEAR(num((*digits[digits.size() - 3])["x"]), x100 - 16, 0.01);
    EXPECT_NEAR(num((*digits[digits.size() - 1])["x"]), x100 + 16, 0.01);
}

// The map keeps two offsets: where it is drawn, and the stored one from which a drag is measured.
// Moves change only the first, and a lift writes the second.
TEST(LevelMap, DragFollowsTheFingerClampsAndSurvivesACancel) {
    Device d;
    d.run(std::string(kRewardTaken) + "set finishedLevel int 40\nset curLevel int 40\nquit\n");
    // Focus 41 at (1001, 1476): offset (-720, -1076). The touches begin away from the icons.
    ScriptResult r =
        d.run(toMap() + "dump\n"
                        "down 100 500\nmove 150 450\ndump\n"  // follows the finger
                        "move 2000 450\ndump\n"               // x clamped at 0
                        "up 2000 -5000\ndump\n"               // lift: the offset is stored (y clamped), the map stays
                        "down 100 100\nmove 100 300\ndump\n"  // the next drag starts from the stored offset
                        "cancel\ndump\n"
                        "down 100 100\nmove 50 50\ndump\nup 50 50\n"  // still scrollable after the cancel
                        "quit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 7u);
    auto pos = [&](std::size_t i) {
        // The far-off fallback makes a comparison fail with a readable message where a missing map
        // would otherwise be read through null.
        const Json* map = levelMap(dumps[i]);
        return map ? std::make_pair(num((*map)["x"]), num((*map)["y"])) : std::make_pair(1e9, 1e9);
    };
    // Reads the offset the map reports about itself, apart from the node's own position above.
    auto stored = [&](std::size_t i) {
        const Json* map = levelMap(dumps[i]);
        return map ? std::make_pair(num((*map)["map"]["offset"][0]), num((*map)["map"]["offset"][1]))
                   : std::make_pair(1e9, 1e9);
    };
    using P = std::pair<double, double>;
    EXPECT_EQ(pos(0), (P{-720, -1076}));
    // The finger went 50 right and 50 down, and the map with it: -720 + 50 and -1076 - 50.
    EXPECT_EQ(pos(1), (P{-670, -1126}));
    EXPECT_EQ(stored(1), (P{-720, -1076})) << "moving does not store";
    // The move is measured from where the finger went down: -720 + 1900 = 1180, which is cut to 0.
    // The height stays as in the move before.
    EXPECT_EQ(pos(2), (P{0, -1126}));
    EXPECT_EQ(pos(3), (P{0, -1126})) << "a lift leaves the map where the last move put it";
    // The lift is 5500 below the start, and -1076 - 5500 is cut to -3200.
    EXPECT_EQ(stored(3), (P{0, -3200}));
    // The new drag adds its 200 to the stored -3200, not to the -1126 at which the map was drawn.
    EXPECT_EQ(pos(4), (P{0, -3000}));
    ASSERT_NE(levelMap(dumps[5]), nullptr);
    EXPECT_EQ(integer((*levelMap(dumps[5]))["map"]["state"]), 1) << "idle again after the cancel";
    // The test leaves open which offset a cancel stores and measures the last drag from whatever
    // it finds.
    const P after = stored(5);
    EXPECT_EQ(pos(6), (P{std::min(0.0, after.first - 50), after.second - 50}));
}

// Without an ad host the interstitial taps have nothing to show: every tap opens the level, while the stored
// alternation still flips on each one (the host's own taking of the tap is tested against a JVM host).
TEST(LevelMap, WithoutAnAdHostEveryTapOpensTheLevelAndTheAlternationFlips) {
    Device d;
    d.run(std::string(kRewardTaken) + "quit\n");
    // Level 1's icon at (215 - 80, 207) on a fresh map.
    const std::string icon =
        "tap 135 207\nwait 0.5\ndump\nget isShowInterstitial_next\n" + tap(at::startClose) + "wait 0.5\n";
    // Each round taps the icon, dumps, reads the alternation and closes the dialog. The fourth
    // dump comes after the last close.
    ScriptResult r = d.run(toMap() + icon + icon + icon + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    auto gets = r.gets();
    ASSERT_EQ(dumps.size(), 4u);
    ASSERT_EQ(gets.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shows(dumps[i], "StartGameLayer")) << "tap " << i;
        const std::vector<std::string> played = effects(dumps[i]);
        // The sound is looked for anywhere in the list, so other effects played along with it do
        // no harm.
        EXPECT_NE(std::find(played.begin(), played.end(), "sounds/normal.mp3"), played.end()) << "tap " << i;
        // The alternation starts off, so the three taps leave it on, off and on.
        EXPECT_EQ(flag(gets[i]), i % 2 == 0) << "tap " << i;
    }
    EXPECT_FALSE(shows(dumps[3], "StartGameLayer")) << "closed";
    // The map's menu must be back on after the close, or the map would take no further taps.
    EXPECT_TRUE(menuEnabled(dumps[3], "MapLayer", 50));
}

// Also on an interstitial tap without an ad host, which goes on as an ordinary one.
TEST(LevelMap, NoLivesOpensTheLivesDialogSilently) {
    // Both stored values are tried, so the lives gate is met on an ordinary tap and on an
    // interstitial one.
    for (const bool interstitialNext : {false, true}) {
        SCOPED_TRACE(interstitialNext);
        Device d;
        d.run(std::string(kRewardTaken) + "set actorCurrentSMNum int 0\nset isShowInterstitial_next bool " +
              (interstitialNext ? "true" : "false") + "\nquit\n");
        ScriptResult r = d.run(toMap() + "dump\ntap 135 207\nwait 0.5\ndump\nget isShowInterstitial_next\nquit\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json& dump = r.lastDump();
        EXPECT_FALSE(shows(dump, "StartGameLayer"));
        const Json* lives = byClass(dump, "BuySMLayer");
        ASSERT_NE(lives, nullptr);
        EXPECT_EQ(withTexture(*lives, "images/uibg10_needbuy.png").size(), 1u);
        EXPECT_TRUE(effects(dump).empty()) << "no sound on this path";
        // The map's menu is held off while the lives dialog is open.
        EXPECT_FALSE(menuEnabled(dump, "MapLayer", 50));
        ASSERT_EQ(r.gets().size(), 1u);
        // The flip does not depend on the level opening: a stored false reads true afterwards and
        // a stored true reads false.
        EXPECT_EQ(flag(r.gets()[0]), !interstitialNext) << "the alternation flips on this path too";
    }
}

TEST(WorldMap, CoinBarDoesNothingAndTheMapPlaysItsMusic) {
    Device d;
    d.run(std::string(kRewardTaken) + "quit\n");
    // The half second gives a dialog time to appear if the tap opened one.
    ScriptResult r = d.run(toMap() + "dump\n" + tap(at::mapCoinBar) + "wait 0.5\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(str(dumps[0]["audio"]["music"]), "sounds/1001.mp3");
    EXPECT_TRUE(effects(dumps[1]).empty());
    EXPECT_TRUE(menuEnabled(dumps[1], "MapLayer", 50));
    const Json* layer = byClass(dumps[1], "MapLayer");
    ASSERT_NE(layer, nullptr);
    // The layer has as many children as before the tap, which would catch a dialog of whatever
    // class.
    EXPECT_EQ((*layer)["children"].size(), (*byClass(dumps[0], "MapLayer"))["children"].size()) << "no dialog opened";
}

// Layouts stay in design points on any screen: the view, not the layout, fits them to 720 x 1280.
TEST(Screens, DesignPointsOnA720By1280Screen) {
    Device d;
    // Run on the day before and without marking the reward as taken, so the launch below has one
    // due.
    d.run("set finishedLevel int 50\nset curLevel int 50\nquit\n", "2026-03-04T10:00:00", "--size 720x1280");
    // Next day: the reward shows; then the world map.
    ScriptResult r =
        d.run("wait 0.6\ndump\nwait 2\ntap 360 80\nwait 0.1\ndump\nquit\n", "2026-03-05T10:00:00", "--size 720x1280");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    auto logo = withTexture(dumps[0]["scene"], "images/fengmian_logo.png");
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_NEAR(num((*logo[0])["x"]), 240, 0.01);
    // The logo keeps scale 1 and its design position. A layout that fitted itself to the larger
    // screen would show here.
    EXPECT_NEAR(num((*logo[0])["scale_x"]), 1, 1e-4);
    EXPECT_NEAR(num((*logo[0])["scale_y"]), 1, 1e-4);
    // The reward dialog on its own 640 x 960 design.
    const Json* node = findFirst(dumps[0]["scene"], [](const Json& n) {
        // The check for children comes before the first child is read. The match is the scene
        // wrapped around the dialog, whose own position is tested next.
        return str(n["class"]) == "Scene" && !n["children"].empty() &&
               str(n["children"][0]["class"]) == "DailyRewardLayer";
    });
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(num((*node)["y"]), -613, 0.01);
    auto bg = withTexture(*node, "images/dailyreward_bg.png");
    ASSERT_EQ(bg.size(), 1u);
    // The dialog's design is fitted to 480 x 800 on each axis by itself: 0.75 across and about
    // 0.833 up.
    EXPECT_NEAR(num((*bg[0])["scale_x"]), 480.0 / 640, 1e-4);
    EXPECT_NEAR(num((*bg[0])["scale_y"]), 800.0 / 960, 1e-4);
    // A height of 763 in the 960 design becomes about 635.8, counted from the 400 of the screen's
    // middle.
    EXPECT_NEAR(num((*bg[0])["y"]), 400 + 763 * 800.0 / 960, 0.01);
    // The level map centred on level 51.
    const Json* map = byClass(dumps[1], "MapSprite");
    ASSERT_NE(map, nullptr);
    // The same position as the case of 50 finished levels on the 480 x 800 screen.
    EXPECT_NEAR(num((*map)["x"]), -160, 0.01);
    EXPECT_NEAR(num((*map)["y"]), -1486, 0.01);
}
