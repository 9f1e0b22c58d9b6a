// The walk through every screen and dialog, in English and in Chinese: every picture is found, every screen seen.
#include "Helpers.h"

#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

using namespace fe;

namespace {

// An unreadable script file comes back as an empty string, which the test rejects before running
// anything.
std::string walkScript() {
    std::ifstream in(std::string(KELVO_SCENARIOS) + "/frontend_walk.script");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gathers classes over all the dumps, so a dialog counts only if the script dumps while it is up.
std::set<std::string> classesSeen(const ScriptResult& r) {
    std::set<std::string> seen;
    for (const Json& d : r.dumps())
        for (const Json* n : findAll(d["scene"], [](const Json&) { return true; })) seen.insert(str((*n)["class"]));
    return seen;
}

}  // namespace

// The parameter is the language code handed to the game with `--lang`.
class Walk : public ::testing::TestWithParam<const char*> {};

TEST_P(Walk, EveryScreenAndDialogWithNoMissingFile) {
    const std::string script = walkScript();
    ASSERT_FALSE(script.empty());
    Device d;
    ScriptResult r = d.run(script, "2026-03-05T10:00:00", std::string("--lang ") + GetParam());
    ASSERT_EQ(r.status, 0) << r.err;
    // Compared with an empty list, not by size, so that a failure prints the missing files.
    EXPECT_EQ(r.missingFileLines(), std::vector<std::string>{});
    const std::set<std::string> seen = classesSeen(r);
    for (const char* cls : {"FengMianLayer", "DailyRewardLayer", "LeftMenuLayer", "LeftDownMenuLayer", "HelpLayer",
                            "MapLayer", "MapSprite", "ShopLayer", "BuyCoinLayer", "BuySMLayer", "StartGameLayer",
                            "BuyItemLayer", "GameLayer", "ExitGameLayer", "GamePassErrorLayer"})
        EXPECT_TRUE(seen.count(cls)) << cls << " never shown";
    // Localised pictures come from the language's own tree.
    bool zhSeen = false;
    // One dump with the Chinese logo is enough to set the flag.
    for (const Json& dump : r.dumps())
        if (!withTexture(dump["scene"], "zhimages/fengmian_logo.png").empty()) zhSeen = true;
    // Checks both ways: the zh run must show the picture at least once, and the en run must never
    // show it.
    EXPECT_EQ(zhSeen, std::string(GetParam()) == "zh");
}

INSTANTIATE_TEST_SUITE_P(Languages, Walk, ::testing::Values("en", "zh"));
