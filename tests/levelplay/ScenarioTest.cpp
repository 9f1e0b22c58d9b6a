// Level 1 played through `kelvo script` from its start to the passed dialog and back through retry, as the
// shared scenario tests/scenarios/level1_pass_and_retry.script does (on the fixture board of this folder).
#include "LevelHelpers.h"
#include "Script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using namespace levelplay_test;

// The first test writes this file and the second plays it, so a rewrite changes what the second
// one checks.
const char* const kScenario = LEVELPLAY_SCENARIOS "/level1_pass_and_retry.script";

// The %g form keeps six significant digits and drops trailing zeros, so 240.0 becomes "240" and
// 132.5 stays "132.5".
std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// Writes the scenario: plays level 1 in-process with the same clock and board and records every step. Run it
// (--gtest_also_run_disabled_tests) after a change of the board's rules or randomness makes the scenario stale.
TEST(Scenario, DISABLED_WriteLevelOneScenario) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    std::ostringstream s;
    s << "# Level 1 from its start to the passed dialog and back through retry, a dump after every step.\n"
      << "# Run: kelvo script --assets tests/levelplay/fixtures --clock 2026-03-05T10:00:00 --lang en "
         "tests/scenarios/level1_pass_and_retry.script\n"
      << "# Written by the levelplay test Scenario.DISABLED_WriteLevelOneScenario from the fixture board.\n";
    sprig::Scene* scene = kelvo::GameLayer::scene(1);
    engine.run(scene);
    auto* layer = dynamic_cast<kelvo::GameLayer*>(scene->getChildren()[0]);
    s << "level 1\nwait 1\ndump\n";
    engine.wait(1.0);
    for (int move = 0; move < 6; ++move) {
        kelvo::TilePostion a, b;
        int waits = 0;
        // isInEffect() is asked first, so a swap is looked for only once the effects have ended.
        // Each half second waited is also written to the script, which keeps its clock in step
        // with this run; the limit is 20 waits, or 10 seconds.
        while ((layer->isInEffect() || !findValidSwap(layer, a, b)) && waits++ < 20) {
            engine.wait(0.5);
            s << "wait 0.5\n";
        }
        const sprig::Vec2 pa = cellCentre(layer, a), pb = cellCentre(layer, b);
        s << "# move " << move + 1 << ": (" << a.x << "," << a.y << ") onto (" << b.x << "," << b.y << ")\n"
          << "down " << fmt(pa.x) << " " << fmt(pa.y) << "\nmove " << fmt(pb.x) << " " << fmt(pb.y) << "\nup "
          << fmt(pb.x) << " " << fmt(pb.y) << "\nwait 2.5\n";
        // A count exactly one lower shows that the swipe was taken as a move. On a mismatch ASSERT
        // leaves the test before the file is written, so the old scenario stays as it was.
        const int before = layer->getLastCanMoveCount();
        swipe(engine, layer, a, b);
        ASSERT_EQ(layer->getLastCanMoveCount(), before - 1) << move;
        engine.wait(2.5);
        // Chains still running after the 2.5 seconds get up to 40 further half-second waits, so
        // that the dump shows a settled score.
        for (int i = 0; i < 40 && (layer->isInEffect() || layer->getRunningChains() > 0); ++i) {
            engine.wait(0.5);
            s << "wait 0.5\n";
        }
        s << "dump\n";
    }
    s << "# the banner, then the passed dialog drops in\nwait 2.5\ndump\n";
    engine.wait(2.5);
    ASSERT_NE(layer->getChildByTag(600), nullptr) << InProcess::dump(layer)["board"].dump();
    const Json dialog = InProcess::dump(layer->getChildByTag(600));
    // The button is recognised by its picture: dump() turns the whole node into text, so the file
    // name is found wherever it stands in it.
    const Json* retry = find(dialog, [](const Json& n) {
        return n["class"] == "MenuItemImage" && n.dump().find("images/an_cw.png") != std::string::npos;
    });
    ASSERT_NE(retry, nullptr);
    const auto& bb = (*retry)["bbox"];
    // The box is read as x, y, width, height and the tap goes to its centre: [100, 200, 60, 40]
    // gives "tap 130 220". The retry is only recorded here, not played; the test below checks its
    // outcome.
    s << "# retry\ntap " << fmt(bb[0].get<float>() + bb[2].get<float>() / 2) << " "
      << fmt(bb[1].get<float>() + bb[3].get<float>() / 2) << "\nwait 1\ndump\nget levelScore1\nget levelStar1\n"
      << "get finishedLevel\nquit\n";
    std::ofstream(kScenario) << s.str();
}

TEST(Scenario, LevelOneScriptPlaysToThePassedDialogAndBackThroughRetry) {
    std::ifstream in(kScenario);
    ASSERT_TRUE(in.good()) << kScenario;
    std::stringstream script;
    script << in.rdbuf();
    kelvo::test::ScriptOptions options;
    options.assets = LEVELPLAY_FIXTURES;
    options.lang = "en";
    const kelvo::test::ScriptResult r = kelvo::test::runScript(script.str(), options);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> dumps = r.dumps();
    // Index 0 is the start, 1 to 6 follow the moves, 7 shows the dialog and 8 the board after
    // retry.
    ASSERT_EQ(dumps.size(), 9u) << r.err;
    // A dump with no board gives null, which equals none of the values expected below.
    auto board = [](const Json& dump) {
        const Json* layer = find(dump["scene"], [](const Json& n) { return n.contains("board"); });
        return layer != nullptr ? (*layer)["board"] : Json();
    };
    EXPECT_EQ(board(dumps[0])["moves"], 6);
    EXPECT_EQ(board(dumps[0])["score"], 0);
    for (int move = 1; move <= 6; ++move) {
        EXPECT_EQ(board(dumps[static_cast<std::size_t>(move)])["moves"], 6 - move) << move;
        EXPECT_GT(board(dumps[static_cast<std::size_t>(move)])["score"].get<int>(),
                  board(dumps[static_cast<std::size_t>(move - 1)])["score"].get<int>())
            << move;
    }
    EXPECT_EQ(board(dumps[6])["level_over"], true);
    const int score = board(dumps[6])["score"].get<int>();
    EXPECT_NE(byClass(dumps[7]["scene"], "GamePassOKLayer"), nullptr);
    EXPECT_NE(byText(dumps[7]["scene"], std::to_string(score)), nullptr);
    EXPECT_EQ(byClass(dumps[8]["scene"], "GamePassOKLayer"), nullptr);
    EXPECT_EQ(board(dumps[8])["moves"], 6);
    EXPECT_EQ(board(dumps[8])["score"], 0);
    EXPECT_EQ(board(dumps[8])["level_over"], false);
    // The script asks for these after retry, so they must outlive the board's return to a score of
    // 0.
    EXPECT_EQ(r.get("levelScore1"), score);
    EXPECT_EQ(r.get("levelStar1"), 3);
    EXPECT_EQ(r.get("finishedLevel"), 1);
    for (const Json& d : dumps)
        for (const auto& line : d["log"]) EXPECT_EQ(line.get<std::string>().find("cannot"), std::string::npos) << line;
}
