// Two games on one data folder at once, each buying in the shop as a player taps: every purchase is paid for
// and kept, whichever window made it and whatever the other one showed.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Script.h"
#include "sprig/SqliteSettings.h"

namespace {

using kelvo::test::ScriptOptions;
using kelvo::test::ScriptResult;

// From the title to the shop (the day's reward and gift taken, so no dialog comes first), `count` taps on the buy
// button at `button` with the tip's pause after each, and out again.
std::string shopping(const std::string& button, int count) {
    std::string script = "tap 240 60\nwait 0.1\ntap 420 50\nwait 0.5\n";
    for (int i = 0; i < count; ++i) script += "tap " + button + "\nwait 1.2\n";
    return script + "tap 424 634\nwait 0.3\nquit\n";
}

constexpr const char* kBrush = "350 390";     // 1 for 20 coins
constexpr const char* kScissors = "350 290";  // 4 for 40
constexpr const char* kMoves = "350 190";     // 4 for 20

TEST(TwoWindows, BuyingInBothAtOnceLosesNothingAndGivesNothingAway) {
    struct Case {
        const char* what;
        std::string first, second;
        int coins, brushes, scissors, moves;
    } cases[] = {
        {"different items", shopping(kBrush, 10), shopping(kScissors, 5), 1000 - 200 - 200, 10, 20, 0},
        {"the same item", shopping(kBrush, 10), shopping(kBrush, 10), 1000 - 400, 20, 0, 0},
        {"more than the coins pay for", shopping(kMoves, 7), shopping(kMoves, 7), 0, 0, 0, 20},
    };
    for (const Case& c : cases) {
        const std::string dir = kelvo::test::freshDir("two-windows");
        const int startCoins = c.moves == 20 ? 100 : 1000;  // the last case: coins for five of the fourteen taps
        {
            auto store = sprig::SqliteSettings::open(sprig::SqliteSettings::filePathIn(dir));
            sprig::SettingsChange start;
            start.setInt("actorCoinNum", startCoins).setInt("giveSomethingEveryDay", 20260305);
            start.setBool("RewardInCurrentDay", true).setInt("LastPlayDay", 20260305).setInt("ContinuousPlayDays", 1);
            ASSERT_TRUE(store->commit(start));
        }
        ScriptOptions options;
        options.dataDir = dir;
        options.lang = "en";
        ScriptResult first, second;
        std::thread other([&] { second = kelvo::test::runScript(c.second, options); });
        first = kelvo::test::runScript(c.first, options);
        other.join();
        ASSERT_EQ(first.status, 0) << c.what << ": " << first.err;
        ASSERT_EQ(second.status, 0) << c.what << ": " << second.err;
        auto store = sprig::SqliteSettings::open(sprig::SqliteSettings::filePathIn(dir));
        EXPECT_EQ(store->getInt("actorCoinNum", -1), c.coins) << c.what;
        EXPECT_EQ(store->getInt("levelId1002", 0), c.brushes) << c.what;
        EXPECT_EQ(store->getInt("levelId1003", 0), c.scissors) << c.what;
        EXPECT_EQ(store->getInt("levelId1001", 0), c.moves) << c.what;
        store.reset();
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
