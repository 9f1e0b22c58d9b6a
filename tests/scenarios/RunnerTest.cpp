// The headless runner as a player or a tool sees it: answers on stdout, the fixed clock, settings, errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Script.h"

namespace kelvo::test {
namespace {

std::string scenarioPath(const std::string& name) { return std::string(SCENARIO_DIR) + "/" + name; }

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Runner, BasicScenarioAnswersDumpsOnTheFixedClock) {
    const ScriptResult r = runScriptStdin({}, readFile(scenarioPath("basic.script")));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto a = r.answers;
    ASSERT_EQ(a.size(), 2u);  // stdout carries nothing but the two answers
    EXPECT_EQ(a[0]["t"], 0);
    EXPECT_EQ(a[0]["frame"], 0);
    EXPECT_EQ(a[1]["frame"], 62);  // 60 frames of waiting, one after the finger goes down, one after it goes up
    EXPECT_DOUBLE_EQ(a[1]["t"].get<double>(), 1.033333);
    const auto& scene = a[1]["scene"];
    EXPECT_EQ(scene["class"], "Scene");
    EXPECT_EQ(scene["bbox"], nlohmann::json::parse("[0, 0, 480, 800]"));
    ASSERT_FALSE(scene["children"].empty());
    for (const char* field : {"class", "tag", "z", "x", "y", "ax", "ay", "scale_x", "scale_y", "w", "h", "bbox",
                              "visible", "opacity", "texture", "rect", "text", "children"})
        EXPECT_TRUE(scene.contains(field)) << field;
    EXPECT_TRUE(scene["children"][0].contains("touch"));  // the layer says whether it takes touches
    // What plays depends on the first screen; the record's shape does not.
    const auto& audio = a[1]["audio"];
    EXPECT_TRUE(audio["music"].is_null() || audio["music"].is_string());
    EXPECT_EQ(audio["music_paused"], false);
    EXPECT_TRUE(audio["effects"].is_array());
    EXPECT_TRUE(a[1]["log"].is_array());
}

TEST(Runner, SizeOptionAndBackgroundStopsTheFrameLoop) {
    const ScriptResult r = runScriptStdin({"--size", "320x480", "--lang", "zh", "--clock", "2026-03-04T05:06:07"},
                                          "wait 0.5\nbackground\nwait 10\ndump\nforeground\nwait 0.5\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;  // the end of the input ends the run normally
    const auto a = r.answers;
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0]["frame"], 30);  // no frame ran in the background
    EXPECT_EQ(a[1]["frame"], 60);
    EXPECT_EQ(a[1]["t"], 1);
    // The scene keeps the design's size on any screen; the view fits it to the 320 x 480.
    EXPECT_EQ(a[1]["scene"]["w"], 480);
    EXPECT_EQ(a[1]["scene"]["h"], 800);
}

TEST(Runner, SettingsAreWrittenAndReadBackWithTheirTypes) {
    const ScriptResult r = runScriptStdin({}, "get never\nset coins int -12\nset music bool false\n"
                                              "set name text two  words # a comment\nget coins\nget music\nget name\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto a = r.answers;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0], nlohmann::json::parse(R"({"key": "never", "value": null})"));
    EXPECT_EQ(a[1]["value"], -12);
    EXPECT_EQ(a[2]["value"], false);
    EXPECT_EQ(a[3]["value"], "two  words");
}

// Each mistake is one line on stderr and status 2; answers given before it stay on stdout.
TEST(Runner, BadCommandsAndOptionsStopWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        std::string mentions;
    };
    const Case cases[] = {
        {{}, "dump\nfly 1 2\ndump\n", "fly"},
        {{}, "wait soon\n", "wait"},
        {{}, "tap 10\n", "tap"},
        {{}, "set k int 1.5\n", "1.5"},
        {{}, "set k float 1\n", "float"},
        {{}, "dump\ndump extra\n", "expected 0 arguments"},
        {{}, "wait -1\n", "0 or more"},
        {{}, "set k int 4294967296\n", "not a 32-bit int"},
        {{}, "tap 1e9 0\n", "numbers of points"},
        {{}, "set k int 1\x1b[2J\n", "'1\\x1b[2J' is not a 32-bit int"},  // shown escaped, not run by the terminal
        {{}, "play now\n", "play"},
        {{}, "background\nlevel 1\n", "in the background"},
        {{"--bogus"}, "quit\n", "--bogus"},
        {{"--clock", "2026-02-30T00:00:00"}, "quit\n", "--clock"},
        {{"--size", "480by800"}, "quit\n", "--size"},
        {{"--lang"}, "quit\n", "--lang"},
        {{"/no/such/script"}, "", "/no/such/script"},
        {{::testing::TempDir()}, "", "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        const ScriptResult r = runScriptStdin(c.args, c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(r.lines.size(), c.script.rfind("dump", 0) == 0 ? 1u : 0u);
    }
}

TEST(Runner, QuitEndsTheRunAndIgnoresTheRest) {
    const ScriptResult r = runScriptStdin({}, "# nothing yet\n\n   \nquit\ndump\nnonsense\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.lines.empty());
}

}  // namespace
}  // namespace kelvo::test

namespace kelvo::test {
namespace {

// What one run writes, the next run with the same data directory reads.
TEST(Runner, SettingsSurviveIntoTheNextRun) {
    const std::string dir = ::testing::TempDir() + "kelvo-runner-keep-" + std::to_string(::getpid());
    ScriptResult first = runScriptStdin({"--data-dir", dir}, "set level int 7\nset name text ada\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    ScriptResult second = runScriptStdin({"--data-dir", dir}, "get level\nget name\n");
    ASSERT_EQ(second.status, 0) << second.err;
    const auto a = second.answers;
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0]["value"], 7);
    EXPECT_EQ(a[1]["value"], "ada");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelvo::test

namespace kelvo::test {
namespace {

// A log line goes to standard error and into the next dump only.
TEST(Runner, LogLinesReachStderrAndTheNextDumpOnce) {
    const ScriptResult r = runScriptStdin({}, "shot /no/such/dir/frame.png\ndump\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto a = r.answers;
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(a[0]["log"].size(), 1u) << a[0]["log"];
    const std::string line = a[0]["log"][0];
    EXPECT_NE(line.find("frame.png"), std::string::npos);
    EXPECT_NE(r.err.find(line), std::string::npos);
    EXPECT_TRUE(a[1]["log"].empty());
}

// The level's play without the scene: nothing outside a level; in one, its state and each of its events once.
TEST(Runner, PlayAnswersTheLevelsStateAndEachEventOnce) {
    const ScriptResult r =
        runScriptStdin({"--clock", "2026-03-05T08:01:07"}, "play\nlevel 1\nplay\nplay\nwait 3\nplay\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto a = r.answers;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_TRUE(a[0]["level"].is_null());
    EXPECT_TRUE(a[0]["events"].empty());
    EXPECT_EQ(a[1]["level"], 1);
    EXPECT_EQ(a[1]["moves"], 6);
    EXPECT_TRUE(a[1]["stars"].is_null());
    EXPECT_EQ(a[1]["candies"].size(), 9u);
    ASSERT_FALSE(a[1]["events"].empty());
    EXPECT_EQ(a[1]["events"][0].get<std::string>().rfind("placed ", 0), 0u) << a[1]["events"][0];
    EXPECT_TRUE(a[2]["events"].empty());   // taken by the answer before
    EXPECT_FALSE(a[3]["events"].empty());  // the first cascade ran meanwhile
    for (const auto& answer : a) {
        for (const auto& e : answer["events"]) EXPECT_EQ(e.get<std::string>().find(".plist"), std::string::npos);
    }
}

}  // namespace
}  // namespace kelvo::test

#include <sys/wait.h>

#include <cstdlib>

namespace kelvo::test {
namespace {

// A run is stopped by SIGTERM like any program (so `timeout` and Ctrl-C work), even in the middle of a long wait
// with the sound device open. `timeout` answers 124 when its TERM ended the run; a run that ignored it would be
// killed 10 s later and answer 137.
TEST(Runner, TerminationSignalEndsALongRun) {
    const std::string dir = ::testing::TempDir() + "kelvo-runner-term-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/in.script") << "wait 10000000\n";
    const std::string cmd = "timeout -k 10 1 '" + std::string(KELVO_BINARY) + "' script --data-dir '" + dir +
                            "/data' < '" + dir + "/in.script' > /dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 124);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelvo::test
