// Launch as a player meets it: the play streak and daily gift over days, the reward dialog and its payment, and
// progress shown from a store another process holds locked.
#include "Helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fe;

namespace {

// Launch, let the reward dialog close by itself, and read the streak and the store.
const char* kLaunchAndRead = "wait 2.5\n"
                             "get ContinuousPlayDays\n"
                             "get actorCoinNum\n"
                             "get RewardInCurrentDay\n"
                             "get LastPlayDay\n"
                             "quit\n";

// What one launch left behind: the streak and the whole coin balance, not the coins that launch
// added.
struct Day {
    int streak, coins;
};

// Runs the game once from start to quit at the given clock. The store stays with the device, so
// calls on the same one build up a history of days. The script's 2.5 s wait outlasts the reward,
// which pays a little after 2 s.
Day launch(const Device& d, const std::string& clock) {
    ScriptResult r = d.run(kLaunchAndRead, clock);
    EXPECT_EQ(r.status, 0) << r.err;
    auto g = r.gets();
    // The script holds four gets, so fewer answers mean the run broke off. The -1 values match no
    // expected day, and the caller's comparisons fail instead of an index running past the end.
    if (g.size() < 4) return {-1, -1};
    EXPECT_TRUE(flag(g[2])) << clock << ": the reward is marked collected once the dialog closed";
    return {asInt(g[0]), asInt(g[1])};
}

}  // namespace

// The gets answer in script order: g[0] to g[6] at the start, g[7] at 2.05 s, g[8] and g[9] at
// 2.15 s, g[10] three seconds later. The dumps fall at 0.05, 0.35, 2.05 and 2.15 s, so they close
// in on both the opening and the payment.
TEST(Launch, FreshInstallGivesTheGiftAndShowsTheRewardThatPaysOnceAfterTwoSeconds) {
    Device d;
    ScriptResult r =
        d.run("get ContinuousPlayDays\nget actorCoinNum\nget levelId1001\nget levelId1002\nget levelId1003\n"
              "get giveSomethingEveryDay\nget LastPlayDay\n"
              "wait 0.05\ndump\n"                                           // before the 0.1 s check: no dialog yet
              "wait 0.3\ndump\n"                                            // dropped in, start menu off
              "wait 1.7\ndump\nget actorCoinNum\n"                          // t 2.05: still shown, not paid
              "wait 0.1\ndump\nget actorCoinNum\nget RewardInCurrentDay\n"  // t 2.15: closed and paid
              "wait 3\nget actorCoinNum\nquit\n",
              "2026-03-05T10:00:00");
    ASSERT_EQ(r.status, 0) << r.err;
    auto g = r.gets();
    ASSERT_EQ(g.size(), 11u);
    EXPECT_EQ(asInt(g[0]), 1);
    // The daily gift alone is 42. The first day's reward of 100 is still to come and makes it 142
    // further down.
    EXPECT_EQ(asInt(g[1]), 42);
    EXPECT_EQ(asInt(g[2]), 1);
    EXPECT_EQ(asInt(g[3]), 1);
    EXPECT_EQ(asInt(g[4]), 1);
    // Days are stored as one number, year, month and day in turn, so 2026-03-05 reads 20260305.
    EXPECT_EQ(asInt(g[5]), 20260305);
    EXPECT_EQ(asInt(g[6]), 20260305);
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_TRUE(shows(dumps[0], "FengMianLayer"));
    EXPECT_FALSE(shows(dumps[0], "DailyRewardLayer"));
    ASSERT_TRUE(shows(dumps[1], "DailyRewardLayer"));
    // Tag 50 is the start menu and tag 52 the corner menu button. Only the first is held off by
    // the reward.
    EXPECT_FALSE(menuEnabled(dumps[1], "FengMianLayer", 50)) << "start menu off while the reward shows";
    EXPECT_TRUE(menuEnabled(dumps[1], "FengMianLayer", 52)) << "the menu button stays on";
    EXPECT_TRUE(shows(dumps[2], "DailyRewardLayer"));
    EXPECT_EQ(asInt(g[7]), 42);
    EXPECT_FALSE(shows(dumps[3], "DailyRewardLayer"));
    EXPECT_TRUE(menuEnabled(dumps[3], "FengMianLayer", 50));
    EXPECT_EQ(asInt(g[8]), 142);
    EXPECT_TRUE(flag(g[9]));
    EXPECT_EQ(asInt(g[10]), 142) << "paid exactly once";
}

TEST(Launch, StreakOverConsecutiveDaysWithTheDailyGift) {
    Device d;
    // Each day adds the gift of 42 and a reward of 100 for streaks 1 to 3 or 200 for streak 4. Day
    // four gives 426 + 42 + 200 = 668. Day five keeps streak 4 and gives 668 + 242 = 910, so the
    // streak stops rising there.
    const Day expected[] = {{1, 142}, {2, 284}, {3, 426}, {4, 668}, {4, 910}};
    for (int i = 0; i < 5; ++i) {
        const std::string clock = "2026-03-0" + std::to_string(i + 1) + "T09:30:00";
        Day got = launch(d, clock);
        EXPECT_EQ(got.streak, expected[i].streak) << clock;
        EXPECT_EQ(got.coins, expected[i].coins) << clock;
    }
}

// A streak goes on only from the day before within the same month: the step from January 31 to
// February 1 starts again at 1. A first launch on a day gains 142, the gift of 42 and the reward
// of 100, and a repeat after the reward gains nothing.
TEST(Launch, GapsMonthBoundaryAndClockSetBackStartTheStreakAgain) {
    struct Step {
        const char* clock;
        int streak;
        int coinsGained;
    };
    const struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"gap of a day",
         {{"2026-03-05T10:00:00", 1, 142}, {"2026-03-06T10:00:00", 2, 142}, {"2026-03-08T10:00:00", 1, 142}}},
        {"month boundary",
         {{"2026-01-30T10:00:00", 1, 142}, {"2026-01-31T10:00:00", 2, 142}, {"2026-02-01T10:00:00", 1, 142}}},
        {"clock set back: streak 1 and the gift again",
         {{"2026-03-05T10:00:00", 1, 142}, {"2026-03-06T10:00:00", 2, 142}, {"2026-03-05T11:00:00", 1, 142}}},
        {"second launch the same day after the reward: nothing",
         {{"2026-03-05T10:00:00", 1, 142}, {"2026-03-06T08:00:00", 2, 142}, {"2026-03-06T20:00:00", 2, 0}}},
    };
    for (const Case& c : cases) {
        // A new device for each case, so no streak or coins carry over from the one before.
        Device d;
        int coins = 0;
        for (const Step& s : c.steps) {
            Day got = launch(d, s.clock);
            EXPECT_EQ(got.streak, s.streak) << c.what << " at " << s.clock;
            // launch() returns the running balance, so the gain is the difference from the step
            // before: 284 - 142 = 142 on a second day.
            EXPECT_EQ(got.coins - coins, s.coinsGained) << c.what << " at " << s.clock;
            coins = got.coins;
        }
    }
}

TEST(Launch, SameDayWithoutTakingTheRewardFallsBackToOneWithoutASecondGift) {
    Device d;
    // Day 1 and day 2 with the reward taken; on day 3 the game is closed before the reward dialog appears.
    launch(d, "2026-03-04T10:00:00");
    launch(d, "2026-03-05T10:00:00");
    // With no wait before quit the dialog never opens, yet the streak has already moved to 3 and
    // the gift is already in the balance read here.
    ScriptResult quick = d.run("get ContinuousPlayDays\nget actorCoinNum\nquit\n", "2026-03-06T10:00:00");
    ASSERT_EQ(quick.gets().size(), 2u);
    EXPECT_EQ(asInt(quick.gets()[0]), 3);
    const int coins = asInt(quick.gets()[1]);
    Day again = launch(d, "2026-03-06T18:00:00");
    // The reward flag was never set for this day, so the later launch does not count as a repeat
    // with its streak kept: it falls from 3 to 1. The gift has its own stored day, which is why
    // only the reward is added.
    EXPECT_EQ(again.streak, 1);
    EXPECT_EQ(again.coins - coins, 100) << "the day-1 reward, and no second gift";
}

// Another process (a second copy of the game, a backup tool) holding the store locked: the player still sees
// the coins and levels it holds, is told once that new settings stay in memory, the file keeps its progress, and
// what it refused to the end of the run is kept beside it and applied at the next launch.
TEST(Launch, AStoreLockedByAnotherProcessStillShowsTheProgress) {
    Device d;
    // The progress is written and the run ended before the lock is taken. The reward is marked as
    // taken, so no dialog covers the title and no payment changes the 500 coins.
    ASSERT_EQ(d.run(std::string(kRewardTaken) + "set actorCoinNum int 500\nset finishedLevel int 7\nquit\n").status, 0);
    int ready[2];
    // The child sends one byte through this pipe once it has tried for the lock. Without that
    // signal the game could open the store first and the test would prove nothing.
    ASSERT_EQ(::pipe(ready), 0);
    // The lock is held in a separate process, as the case under test is two processes sharing one
    // file.
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        sqlite3* db = nullptr;
        sqlite3_open((d.dataDir() + "/settings.db").c_str(), &db);
        // BEGIN EXCLUSIVE takes the lock at once instead of at the first write, so the result
        // tells whether it is really held.
        const char ok =
            sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK;
        // _exit leaves without running the exit handlers and static destructors copied from the
        // test process.
        if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
        // The connection stays open and the transaction unfinished until the parent kills this
        // process. The child must never return into the test code, or it would go on running the
        // tests a second time.
        for (;;) ::pause();
    }
    char ok = 0;
    // Blocks until the child's byte arrives, so the game below starts only after the lock attempt.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    ScriptResult r = d.run(toMap() + "dump\nset actorCoinNum int 480\nget actorCoinNum\nget finishedLevel\nquit\n");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Checked after the holder has been killed and reaped, so a failure from here on leaves no
    // process behind and the next run finds the file free.
    ASSERT_EQ(r.status, 0) << r.err;
    const Json& map = r.lastDump();
    ASSERT_TRUE(shows(map, "MapLayer"));
    auto texts = labelTexts(map["scene"]);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "500"), texts.end()) << "the coin bar shows the stored coins";
    int told = 0;
    // Each line that holds the phrase adds one. The dump is taken before the script sets 480, so
    // the notice counted here came by the time the map was up, not from that change.
    for (const Json& line : map["log"]) told += str(line).find("kept in memory only") != std::string::npos;
    EXPECT_EQ(told, 1);
    auto g = r.gets();
    ASSERT_EQ(g.size(), 2u);
    // The get answers from memory, as the file still holds 500 while the lock lasts.
    EXPECT_EQ(asInt(g[0]), 480) << "a new value is kept in memory meanwhile";
    EXPECT_EQ(asInt(g[1]), 7);
    // The values the file refused are named on the error stream together with the file that keeps
    // them, beside the store.
    EXPECT_NE(r.err.find("settings.db.unsaved, applied at the next launch"), std::string::npos) << r.err;
    // The holder is gone now, so this launch can write. It must show both sides: the 7 from the
    // store and the 480 that was set aside.
    ScriptResult after = d.run("get finishedLevel\nget actorCoinNum\ndump\nquit\n");
    ASSERT_EQ(after.gets().size(), 2u);
    EXPECT_EQ(asInt(after.gets()[0]), 7) << "nothing was lost or reset";
    EXPECT_EQ(asInt(after.gets()[1]), 480)
        << "the change the locked file refused to the end is applied at the next launch";
}

// Slots one to three share one pair of pictures and the fourth has its own. A slot shows the
// reached picture when the streak is at least its number, while the payment looks at the streak
// itself: 7 lights all four slots but pays nothing.
TEST(DailyReward, SlotPicturesFollowTheStreakAndTheRewardItPays) {
    const std::string reached1 = "images/dailyreward_reward_1.png", notYet1 = "images/dailyreward_rewarded_1.png";
    const std::string reached4 = "images/dailyreward_reward_2.png", notYet4 = "images/dailyreward_rewarded_2.png";
    struct Case {
        int streak;  // written before the dialog reads it (a hand-edited store for 0 and 7)
        std::vector<std::string> slots;
        int paid;
    } cases[] = {
        {1, {reached1, notYet1, notYet1, notYet4}, 100},   {2, {reached1, reached1, notYet1, notYet4}, 100},
        {3, {reached1, reached1, reached1, notYet4}, 100}, {4, {reached1, reached1, reached1, reached4}, 200},
        {0, {notYet1, notYet1, notYet1, notYet4}, 0},      {7, {reached1, reached1, reached1, reached4}, 0},
    };
    for (const Case& c : cases) {
        Device d;
        // The streak is written before the 0.1 s check that opens the dialog, so the dialog reads
        // this value and not the 1 of a new install. The dump at 0.6 s catches it open, and at 2.6
        // s it has closed and paid.
        ScriptResult r = d.run("set ContinuousPlayDays int " + std::to_string(c.streak) +
                                   "\nwait 0.6\ndump\nwait 2\nget actorCoinNum\nget RewardInCurrentDay\nquit\n",
                               "2026-03-05T10:00:00");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json* dialog = byClass(r.lastDump(), "DailyRewardLayer");
        ASSERT_NE(dialog, nullptr) << c.streak;
        std::vector<std::string> slots;
        for (const Json& child : (*dialog)["children"]) {
            const std::string t = str(child["texture"]);
            // This piece of the name matches both the reached and the not yet reached pictures but
            // not the background, so the slots are collected in child order.
            if (t.find("dailyreward_reward") != std::string::npos) slots.push_back(t);
        }
        EXPECT_EQ(slots, c.slots) << c.streak;
        ASSERT_EQ(r.gets().size(), 2u);
        // The 42 taken off is the gift of the first launch, which is there whatever the streak.
        EXPECT_EQ(asInt(r.gets()[0]) - 42, c.paid) << c.streak;
        EXPECT_TRUE(flag(r.gets()[1])) << c.streak << ": marked collected even when nothing is paid";
    }
}

// The tap comes at 1.1 s, well before the dialog would close by itself. The second get at 3.1 s is
// past that moment, so a timer still running would show as 242.
TEST(DailyReward, CloseButtonPaysOnceAndTheTimerDoesNotPayAgain) {
    Device d;
    ScriptResult r = d.run("wait 1.1\n" + tap(at::rewardClose) +
                           "dump\nget actorCoinNum\nwait 2\nget actorCoinNum\n"
                           "quit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(shows(r.lastDump(), "DailyRewardLayer"));
    ASSERT_EQ(r.gets().size(), 2u);
    EXPECT_EQ(asInt(r.gets()[0]), 142);
    EXPECT_EQ(asInt(r.gets()[1]), 142);
}

TEST(DailyReward, AHandEditedBalanceAtTheIntLimitStaysThere) {
    Device d;
    // Quits at once, so no reward is paid here, and the value written stays for the next day's
    // launch.
    d.run("set actorCoinNum int 2147483600\nquit\n", "2026-03-04T10:00:00");
    ScriptResult r = d.run("wait 2.6\nget actorCoinNum\nquit\n", "2026-03-05T10:00:00");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.gets().size(), 1u);
    // The next day's gift makes 2147483642, and the reward of 100 would pass the limit by 95. The
    // sum must stop at the limit instead of wrapping to a negative balance.
    EXPECT_EQ(asInt(r.gets()[0]), 2147483647);
}

// The side menu opens at 0.5 s, closes at 0.8 s and opens again at 1.0 s. The reward closes by
// itself during the last wait, so it ends once with the side menu already open above it.
TEST(DailyReward, SideMenuOpenedMeanwhileIsKeptApartFromTheReward) {
    Device d;
    // The menu button opens the side menu while the reward shows; the reward then closes itself. The side
    // menu stays, and the reward is paid once. Closing the side menu before the reward leaves the start menu off.
    ScriptResult r =
        d.run("wait 0.5\n" + tap(at::menuButton) + "wait 0.3\ndump\n" + tap(at::menuButton) + "dump\nwait 0.2\n" +
              tap(at::menuButton) + "wait 2\ndump\nget actorCoinNum\n" + tap(at::menuButton) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_TRUE(shows(dumps[0], "LeftMenuLayer"));
    EXPECT_TRUE(shows(dumps[0], "DailyRewardLayer"));
    EXPECT_FALSE(shows(dumps[1], "LeftMenuLayer")) << "the corner button closed the side menu";
    EXPECT_TRUE(shows(dumps[1], "DailyRewardLayer")) << "and left the reward alone";
    EXPECT_FALSE(menuEnabled(dumps[1], "FengMianLayer", 50)) << "start stays off until the reward is paid";
    EXPECT_TRUE(shows(dumps[2], "LeftMenuLayer")) << "reopened, and kept when the reward closed";
    EXPECT_FALSE(shows(dumps[2], "DailyRewardLayer"));
    EXPECT_EQ(asInt(r.gets()[0]), 142);
    EXPECT_FALSE(shows(dumps[3], "LeftMenuLayer"));
    // The start menu returns only when both the reward and the side menu are gone.
    EXPECT_TRUE(menuEnabled(dumps[3], "FengMianLayer", 50));
}

// The reward paid while the side menu shows leaves the start menu off: the side menu still holds it.
TEST(DailyReward, PaidUnderTheSideMenuTheStartMenuWaitsForTheSideMenu) {
    Device d;
    ScriptResult r =
        d.run("wait 0.5\n" + tap(at::menuButton) + "wait 2\ndump\n" + tap(at::menuButton) + "dump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_FALSE(shows(dumps[0], "DailyRewardLayer"));
    EXPECT_TRUE(shows(dumps[0], "LeftMenuLayer"));
    EXPECT_FALSE(menuEnabled(dumps[0], "FengMianLayer", 50));
    EXPECT_FALSE(shows(dumps[1], "LeftMenuLayer"));
    // Closing the side menu is now what turns the start menu back on, as the reward ended before
    // it.
    EXPECT_TRUE(menuEnabled(dumps[1], "FengMianLayer", 50));
}

// The first wait lets the reward close, so the dumps differ by the background alone.
TEST(Lifecycle, BackgroundStopsTimeAndPausesMusicForegroundResumes) {
    Device d;
    ScriptResult r = d.run("wait 2.5\ndump\nbackground\ndump\nforeground\nwait 0.5\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(str(dumps[0]["audio"]["music"]), "sounds/1001.mp3");
    EXPECT_FALSE(flag(dumps[0]["audio"]["music_paused"]));
    EXPECT_TRUE(flag(dumps[1]["audio"]["music_paused"]));
    EXPECT_FALSE(flag(dumps[2]["audio"]["music_paused"]));
    // Only the half second waited after the return may count. The tolerance is a little over one
    // frame of a sixtieth of a second.
    EXPECT_NEAR(num(dumps[2]["t"]) - num(dumps[1]["t"]), 0.5, 0.02);
}

TEST(Title, LogoBouncesTenPointsEveryTwoSecondsOverTheStillFruit) {
    Device d;
    // Takes the reward in a run of its own, so the run measured below opens no dialog and keeps
    // both menus on.
    d.run(std::string(kRewardTaken) + "quit\n");
    ScriptResult r = d.run("wait 1\ndump\nwait 1\ndump\nwait 1\ndump\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 3u);
    // Heights at 1, 2 and 3 s: ten points up at the odd seconds and back at 650 at the even one,
    // which is one full bounce in two seconds.
    const float expected[] = {660, 650, 660};
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        auto logo = withTexture(dumps[i]["scene"], "images/fengmian_logo.png");
        ASSERT_EQ(logo.size(), 1u);
        EXPECT_NEAR(num((*logo[0])["y"]), expected[i], 0.5) << i;
        EXPECT_EQ(withTexture(dumps[i]["scene"], "images/f_xigua.png").size(), 1u);
    }
    EXPECT_TRUE(menuEnabled(dumps[0], "FengMianLayer", 50)) << "no reward due: both menus on";
    EXPECT_TRUE(menuEnabled(dumps[0], "FengMianLayer", 52));
}
