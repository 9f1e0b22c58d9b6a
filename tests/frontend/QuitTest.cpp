// The quit-level confirmation reached from the side menu in a level: its text and both of its buttons.
#include "Helpers.h"

#include <gtest/gtest.h>

using namespace fe;

namespace {

// From the world map into level `level`'s board, the map centred as the store says.
std::string intoLevel(const char* icon) {
    // The level's menu answers once the board has cleared its ready-made runs.
    return toMap() + "tap " + std::string(icon) + "\nwait 0.5\n" + tap(at::startStart) + "wait 8\n";
}

std::string openQuit() { return tap(at::levelMenuButton) + "wait 0.4\n" + tap(at::sideExit) + "wait 0.5\n"; }

}  // namespace

TEST(QuitLevel, TextShowsTheStoredScoreOverTheOneStarTarget) {
    struct Case {
        int finished, cur, level;
        const char* icon;
        const char* target;
    } cases[] = {
        {0, 1, 1, "135 207", "/300"},     // level 1
        {9, 9, 10, "240 400", "/28000"},  // level 10, centred on the map
    };
    for (const Case& c : cases) {
        Device d;
        ScriptResult r = d.run(std::string(kRewardTaken) + "set finishedLevel int " + std::to_string(c.finished) +
                               "\nset curLevel int " + std::to_string(c.cur) + "\n" + intoLevel(c.icon) + "dump\n" +
                               openQuit() + "dump\nget levelScore" + std::to_string(c.level) + "\nquit\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json* dlg = byClass(r.lastDump(), "ExitGameLayer");
        ASSERT_NE(dlg, nullptr) << c.target;
        // The running score when the menu button was pressed, as the button stored it.
        const auto dumps = r.dumps();
        const Json* level = byClass(dumps[0], "GameLayer");
        ASSERT_NE(level, nullptr);
        const int score = integer((*level)["board"]["score"]);
        EXPECT_EQ(labelTexts(*dlg), (std::vector<std::string>{std::to_string(score) + c.target}));
        EXPECT_EQ(asInt(r.gets()[0]), score);
        EXPECT_EQ(withTexture(*dlg, "images/bt8.png").size(), 1u);
        EXPECT_FALSE(flag(kelvo::test::field(*byClass(r.lastDump(), "GameLayer"), "touch")))
            << "the board takes no touches";
        EXPECT_FALSE(shows(r.lastDump(), "LeftMenuLayer"));
    }
}

TEST(QuitLevel, ContinueResumesAndEndHandsOverToTheFailedDialog) {
    Device d;
    ScriptResult r = d.run(std::string(kRewardTaken) + intoLevel("135 207") + openQuit() + tap(at::exitContinue) +
                           "dump\n" + openQuit() + "dump\n" + tap(at::exitEnd) +
                           "wait 0.39\ndump\nwait 0.05\ndump\nget actorCurrentSMNum\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_FALSE(shows(dumps[0], "ExitGameLayer"));
    const Json* level = byClass(dumps[0], "GameLayer");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(flag((*level)["touch"]));
    EXPECT_TRUE(menuEnabled(dumps[0], "GameLayer", 50));
    EXPECT_TRUE(shows(dumps[1], "ExitGameLayer"));
    EXPECT_FALSE(shows(dumps[2], "ExitGameLayer"));
    EXPECT_TRUE(shows(dumps[2], "GamePassErrorLayer"));
    EXPECT_EQ(effects(dumps[2]), (std::vector<std::string>{"sounds/chuangguan_shibai.mp3"}));
    const Json* failed = findFirst(dumps[3]["scene"], [](const Json& n) { return integer(n["tag"]) == 700; });
    ASSERT_NE(failed, nullptr);
    EXPECT_NEAR(num((*failed)["y"]), -710, 0.5) << "dropped 710 points in 0.4 s";
    EXPECT_EQ(asInt(r.gets()[0], 5), 5) << "ending writes nothing; the life goes only when the failed dialog closes";
}

// A switch in the side menu gives the level's menu back while the side menu stays; its exit then switches it off
// again, so the menu button cannot lay a second quit confirmation over the first.
TEST(QuitLevel, AfterASwitchTheMenuButtonCannotStackASecondConfirmation) {
    Device d;
    ScriptResult r = d.run(std::string(kRewardTaken) + intoLevel("135 207") + tap(at::levelMenuButton) + "wait 0.4\n" +
                           tap(at::sideEffect) + tap(at::sideExit) + "wait 0.5\ndump\n" + openQuit() + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(shows(dumps[0], "ExitGameLayer"));
    EXPECT_FALSE(menuEnabled(dumps[0], "GameLayer", 50));
    EXPECT_EQ(findAll(dumps[1]["scene"], [](const Json& n) { return str(n["class"]) == "ExitGameLayer"; }).size(), 1u);
    EXPECT_FALSE(shows(dumps[1], "LeftMenuLayer"));
}
