// The side menu on the three screens: music and effect switches, help, and exit.
#include "Helpers.h"

#include <gtest/gtest.h>

using namespace fe;

namespace {

// Gives the picture that one toggle of the side menu currently shows, so a test can tell its on
// state from its off state. Index 0 is the music switch and 1 the effect switch. With no side
// menu, too large an index or no picture the result is "", so a comparison with a real path fails
// cleanly instead of following a null pointer.
std::string toggleTexture(const Json& dump, std::size_t index) {
    const Json* side = byClass(dump, "LeftMenuLayer");
    if (!side) return "";
    auto toggles = findAll(*side, [](const Json& n) { return str(n["class"]) == "MenuItemToggle"; });
    if (index >= toggles.size()) return "";
    // Nodes whose texture is not a string are passed over, so the path comes from the first node
    // that really has a picture.
    const Json* pic = findFirst(*toggles[index], [](const Json& n) { return n["texture"].is_string(); });
    return pic ? str(kelvo::test::field(*pic, "texture")) : "";
}

}  // namespace

TEST(SideMenu, MusicAndEffectSwitchesOnTheWorldMap) {
    Device d;
    // This run only prepares the store. Settings outlive a launch on the same Device, so the next
    // run starts with the reward already taken and no reward page in the way of the taps.
    d.run(std::string(kRewardTaken) + "quit\n");
    // The dumps fall in this order: 0 side menu open, 1 music off, 2 music on, 3 effects off, 4
    // effects on. The four gets follow the same four switch taps, so g[i] belongs to dumps[i + 1].
    ScriptResult r =
        d.run(tap(at::titleStart) + "wait 0.1\n" + tap(at::menuButton) + "wait 0.3\ndump\n" + tap(at::sideMusic) +
              "dump\nget isplaymusic\n" + tap(at::sideMusic) + "dump\nget isplaymusic\n" + tap(at::sideEffect) +
              "dump\nget isplayeffect\n" + tap(at::sideEffect) + "get isplayeffect\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    auto g = r.gets();
    // The counts are asserted, not just expected, because the fixed indexes below would run past
    // the end if the script stopped early.
    ASSERT_EQ(dumps.size(), 5u);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(str(dumps[0]["audio"]["music"]), "sounds/1001.mp3");
    // While the side menu is open the map's menu is off. The first switch tap turns it on again,
    // which dump 1 checks.
    EXPECT_FALSE(menuEnabled(dumps[0], "MapLayer", 50));
    EXPECT_EQ(toggleTexture(dumps[0], 0), "images/an_ye.png");

    EXPECT_TRUE(dumps[1]["audio"]["music"].is_null()) << "music stops at once";
    EXPECT_EQ(toggleTexture(dumps[1], 0), "images/2an_ye.png");
    EXPECT_FALSE(flag(g[0]));
    EXPECT_TRUE(menuEnabled(dumps[1], "MapLayer", 50)) << "the map's own menu answers again, side menu still shown";
    EXPECT_TRUE(shows(dumps[1], "LeftMenuLayer"));

    EXPECT_EQ(str(dumps[2]["audio"]["music"]), "sounds/1001.mp3") << "music id 2 starts again";
    EXPECT_EQ(toggleTexture(dumps[2], 0), "images/an_ye.png");
    EXPECT_TRUE(flag(g[1]));

    EXPECT_FALSE(flag(g[2]));
    EXPECT_EQ(toggleTexture(dumps[3], 1), "images/2an_yx.png");
    EXPECT_TRUE(flag(g[3]));
    EXPECT_EQ(toggleTexture(dumps[4], 1), "images/an_yx.png");
    // Dump 0 is left out because it follows the taps that opened the side menu. Dump 4 matters
    // most here: effects are on again by then, so its silence belongs to the switch and not to the
    // setting.
    for (std::size_t i = 1; i < dumps.size(); ++i) EXPECT_TRUE(effects(dumps[i]).empty()) << "the switches are silent";
}

TEST(SideMenu, EffectsOffSilenceTheButtonsAndMusicOffKeepsScreensQuiet) {
    Device d;
    // Both settings are stored before the launch under test, so this covers reading them at start,
    // where the test above covers changing them live.
    d.run(std::string(kRewardTaken) + "set isplayeffect bool false\nset isplaymusic bool false\nquit\n");
    ScriptResult r =
        d.run("wait 0.2\ndump\n" + tap(at::titleStart) + "wait 0.1\n" + tap(at::menuButton) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The first dump is the title and the second the world map with its side menu open, so both
    // screens must be quiet.
    for (const Json& dump : r.dumps()) {
        EXPECT_TRUE(dump["audio"]["music"].is_null());
        EXPECT_TRUE(effects(dump).empty());
    }
    // Proves that the taps landed. Without it, a script that pressed nothing would be just as
    // silent and pass.
    EXPECT_TRUE(shows(r.lastDump(), "LeftMenuLayer"));
}

TEST(SideMenu, HelpFromTheMapAndFromTheTitleGivesBackTheMenusItTook) {
    Device d;
    d.run(std::string(kRewardTaken) + "quit\n");
    // The same round runs twice, first from the title and then from the map. Even dumps have the
    // help page open, odd ones are taken right after it closes.
    ScriptResult r = d.run(tap(at::menuButton) + "wait 0.3\n" + tap(at::sideHelp) + "wait 0.3\ndump\n" +
                           tap(at::helpClose) + "dump\n" + tap(at::titleStart) + "wait 0.1\n" + tap(at::menuButton) +
                           "wait 0.3\n" + tap(at::sideHelp) + "wait 0.3\ndump\n" + tap(at::helpClose) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 4u);
    // Title
    EXPECT_TRUE(shows(dumps[0], "HelpLayer"));
    // Help takes the place of the side menu, so both of its layers must be gone and not merely
    // covered.
    EXPECT_FALSE(shows(dumps[0], "LeftMenuLayer"));
    EXPECT_FALSE(shows(dumps[0], "LeftDownMenuLayer"));
    EXPECT_FALSE(menuEnabled(dumps[0], "FengMianLayer", 50));
    const Json* help = byClass(dumps[0], "HelpLayer");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(withTexture(*help, "images/help.png").size(), 1u);
    EXPECT_FALSE(shows(dumps[1], "HelpLayer"));
    EXPECT_TRUE(menuEnabled(dumps[1], "FengMianLayer", 50));
    // World map: both the main menu and the level-icon menu come back.
    EXPECT_TRUE(shows(dumps[2], "HelpLayer"));
    // The level icons have a menu of their own inside MapSprite, reached through child tag 1 and
    // then tag 50. The MapLayer check says nothing about it, so it is looked up separately.
    const Json* iconsOff = byClass(dumps[2], "MapSprite");
    ASSERT_NE(iconsOff, nullptr);
    EXPECT_FALSE(flag((*byTag(*childByTag(*iconsOff, 1), 50))["enabled"]));
    EXPECT_TRUE(menuEnabled(dumps[3], "MapLayer", 50));
    const Json* icons = byClass(dumps[3], "MapSprite");
    EXPECT_TRUE(flag((*byTag(*childByTag(*icons, 1), 50))["enabled"]));
}

// A switch gives the world map's menu back while the side menu stays; help then takes it again, so the menu
// button cannot open a second side menu and a second help page over the first.
TEST(SideMenu, HelpAfterASwitchLeavesTheMenuButtonQuiet) {
    Device d;
    // The effect switch turns the map's menu back on before help opens. The next two taps then
    // press the menu button and the help spot while the page is up, and must do nothing.
    ScriptResult r = d.run(std::string(kRewardTaken) + toMap() + tap(at::menuButton) + "wait 0.3\n" +
                           tap(at::sideEffect) + tap(at::sideHelp) + "wait 0.3\ndump\n" + tap(at::menuButton) +
                           "wait 0.3\n" + tap(at::sideHelp) + "wait 0.3\ndump\n" + tap(at::helpClose) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_TRUE(shows(dumps[0], "HelpLayer"));
    EXPECT_FALSE(menuEnabled(dumps[0], "MapLayer", 50));
    EXPECT_FALSE(shows(dumps[1], "LeftMenuLayer"));
    // Counted instead of asked with shows, which would also be true with two pages stacked.
    EXPECT_EQ(findAll(dumps[1]["scene"], [](const Json& n) { return str(n["class"]) == "HelpLayer"; }).size(), 1u);
    EXPECT_FALSE(shows(dumps[2], "HelpLayer"));
    EXPECT_TRUE(menuEnabled(dumps[2], "MapLayer", 50));
}

// On the title the menu button's own menu stays on under the help page: it opens nothing until the page closes.
TEST(SideMenu, OnTheTitleTheMenuButtonWaitsForTheHelpPage) {
    Device d;
    d.run(std::string(kRewardTaken) + "quit\n");
    // The second pair of taps goes to the menu button and the help spot under the open page. The
    // last menu tap comes after the page closes and must open the side menu.
    ScriptResult r = d.run(tap(at::menuButton) + "wait 0.3\n" + tap(at::sideHelp) + "wait 0.3\n" + tap(at::menuButton) +
                           "wait 0.3\n" + tap(at::sideHelp) + "wait 0.3\ndump\n" + tap(at::helpClose) +
                           tap(at::menuButton) + "wait 0.3\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(findAll(dumps[0]["scene"], [](const Json& n) { return str(n["class"]) == "HelpLayer"; }).size(), 1u);
    EXPECT_FALSE(shows(dumps[0], "LeftMenuLayer"));
    EXPECT_TRUE(shows(dumps[1], "LeftMenuLayer")) << "once the page is closed the button works again";
}

TEST(SideMenu, ExitEndsTheGameOnTheTitleWithoutASound) {
    Device d;
    d.run(std::string(kRewardTaken) + "quit\n");
    // The script has no quit of its own: the exit button must end the run. If the game went on,
    // the last dump would be written and the count would be three.
    ScriptResult r = d.run("dump\n" + tap(at::menuButton) + "wait 0.3\ndump\n" + tap(at::sideExit) + "wait 1\ndump\n");
    EXPECT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u) << "nothing after exit runs";
    EXPECT_EQ(effects(dumps[1]), (std::vector<std::string>{"sounds/normal.mp3"})) << "only the menu button's sound";
}

TEST(SideMenu, ExitOnTheWorldMapShowsTheTitleWithoutTheRewardAgain) {
    Device d;
    // No preparing run here: on a fresh device the reward page comes up and closes itself within
    // the 2.5 s wait. Exit on the map returns to the title and the game keeps running, so the
    // later commands still answer.
    ScriptResult r = d.run("wait 2.5\n" + tap(at::titleStart) + "wait 0.1\n" + tap(at::menuButton) + "wait 0.3\n" +
                           tap(at::sideExit) + "wait 0.5\ndump\nget actorCoinNum\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows(r.lastDump(), "FengMianLayer"));
    EXPECT_FALSE(shows(r.lastDump(), "DailyRewardLayer"));
    EXPECT_FALSE(shows(r.lastDump(), "MapLayer"));
    EXPECT_EQ(asInt(r.gets()[0]), 142);
}

TEST(SideMenu, ShopOpenedFromUnderTheSideMenuTakesItsPlace) {
    Device d;
    d.run(std::string(kRewardTaken) + "set actorCoinNum int 0\nquit\n");
    // The switch tap is needed to reach the shop: it turns the map's menu on again while the side
    // menu is still shown.
    ScriptResult r =
        d.run(toMap() + tap(at::menuButton) + "wait 0.3\n" + tap(at::sideEffect) + tap(at::mapShop) +
              "wait 0.5\ndump\n" + tap(at::shopBrush) + "wait 0.5\n" + tap(at::coinNoticeClose) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(shows(dumps[0], "ShopLayer"));
    EXPECT_FALSE(shows(dumps[0], "LeftMenuLayer"));
    EXPECT_FALSE(shows(dumps[0], "LeftDownMenuLayer"));
    EXPECT_FALSE(shows(dumps[1], "BuyCoinLayer")) << "the notice's close removes the notice";
    EXPECT_TRUE(shows(dumps[1], "ShopLayer"));
}

// There is no wait between the second press and the dump, so both side menu layers must be gone
// and both map menus on at once.
TEST(SideMenu, ASecondPressOfTheMenuButtonClosesTheSideMenu) {
    Device d;
    d.run(std::string(kRewardTaken) + "quit\n");
    // On the world map after a switch, the map's own menu button is on again under the corner button.
    ScriptResult r =
        d.run(toMap() + tap(at::menuButton) + "wait 0.3\n" + tap(at::sideMusic) + tap(at::menuButton) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json& dump = r.lastDump();
    EXPECT_FALSE(shows(dump, "LeftMenuLayer"));
    EXPECT_FALSE(shows(dump, "LeftDownMenuLayer"));
    EXPECT_TRUE(menuEnabled(dump, "MapLayer", 50));
    const Json* map = byClass(dump, "MapSprite");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(flag((*byTag(*childByTag(*map, 1), 50))["enabled"]));
}

TEST(SideMenu, InALevelTheCornerClosesTheMenuAndMusicComesBackWithTheLevelTune) {
    Device d;
    d.run(std::string(kRewardTaken) + "quit\n");
    // The music switch is tapped twice, off and on, so the tune has to be started afresh. Inside a
    // level that gives 1003, where the world map gives 1001.
    ScriptResult r = d.run(toMap() + "tap 135 207\nwait 0.5\n" + tap(at::startStart) + "wait 8\n" +
                           tap(at::levelMenuButton) + "wait 0.4\n" + tap(at::sideMusic) + tap(at::sideMusic) +
                           "dump\n" + tap(at::levelMenuButton) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(str(dumps[0]["audio"]["music"]), "sounds/1003.mp3") << "music id 3 when switched back on in a level";
    // Counts the side menus in the whole scene, so a second one opened over the first shows up as
    // 2.
    auto sideMenus = [](const Json& dump) {
        return findAll(dump["scene"], [](const Json& n) { return str(n["class"]) == "LeftMenuLayer"; }).size();
    };
    EXPECT_EQ(sideMenus(dumps[0]), 1u);
    EXPECT_EQ(sideMenus(dumps[1]), 0u) << "closed, not a second one opened";
    EXPECT_TRUE(menuEnabled(dumps[1], "GameLayer", 50));
}
