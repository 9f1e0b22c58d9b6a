// Tests of the purchase rule and of the one commit each purchase, gift, reward, level end and spending is stored
// with.
#include "services/GameManager.h"
#include "rules/PurchaseRules.h"

#include "sprig/Platform.h"
#include "sprig/Settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

using namespace kelvo;

namespace {

// Checks the pure rule: buy takes the holdings and an offer and returns an outcome with the new
// holdings, so no store or GameManager is involved and each row stands alone.
TEST(PurchaseRules, OutcomesOfEveryDialogsOffers) {
    // Holdings are written as coins, then the count of the goods. A scissors pack costs 40 and
    // adds 4, so 26 becomes exactly 30 and is sold, while 27 would become 31 and is refused with
    // the coins untouched. With 39 coins and 30 scissors both refusals apply, and the row expects
    // the shortage of coins to be reported first. A life refill sets the count to 5 instead of
    // adding to it, which is why the dialog can charge 20 coins and leave 5 at 5.
    struct Case {
        const char* what;
        Offer offer;
        Holdings before;
        BuyOutcome outcome;
        Holdings after;
    } cases[] = {
        {"lives dialog, 0 lives, 20 coins", livesDialogOffer(), {20, 0}, BuyOutcome::Bought, {0, 5}},
        {"lives dialog, 19 coins", livesDialogOffer(), {19, 4}, BuyOutcome::ShortOfCoins, {19, 4}},
        {"lives dialog charges even at 5", livesDialogOffer(), {20, 5}, BuyOutcome::Bought, {0, 5}},
        {"shop refill, 2 lives", shopOffer(1000), {25, 2}, BuyOutcome::Bought, {5, 5}},
        {"shop refill at 5 costs nothing", shopOffer(1000), {20, 5}, BuyOutcome::AtCeiling, {20, 5}},
        {"shop refill above 5 (hand-edited)", shopOffer(1000), {20, 7}, BuyOutcome::AtCeiling, {20, 7}},
        {"shop brush", shopOffer(1002), {20, 29}, BuyOutcome::Bought, {0, 30}},
        {"shop scissors up to 30", shopOffer(1003), {40, 26}, BuyOutcome::Bought, {0, 30}},
        {"shop scissors over 30", shopOffer(1003), {40, 27}, BuyOutcome::AtCeiling, {40, 27}},
        {"shop moves", shopOffer(1001), {25, 3}, BuyOutcome::Bought, {5, 7}},
        {"coins before the ceiling", shopOffer(1003), {39, 30}, BuyOutcome::ShortOfCoins, {39, 30}},
        {"shop count at the int limit", shopOffer(1003), {40, INT_MAX}, BuyOutcome::AtCeiling, {40, INT_MAX}},
        {"negative coins", shopOffer(1001), {-10, 0}, BuyOutcome::ShortOfCoins, {-10, 0}},
        {"item dialog has no ceiling", itemDialogOffer(1001), {20, 28}, BuyOutcome::Bought, {0, 32}},
        {"item dialog never wraps a count", itemDialogOffer(1003), {40, INT_MAX - 1}, BuyOutcome::Bought, {0, INT_MAX}},
        {"item dialog booster", itemDialogOffer(1006), {100, 2}, BuyOutcome::Bought, {80, 3}},
        {"unknown shop tag changes nothing", shopOffer(7), {20, 3}, BuyOutcome::Bought, {20, 3}},
    };
    for (const Case& c : cases) {
        // The whole result is compared, not just the outcome: a refusal must also hand back the
        // holdings it was given, even odd ones such as 7 lives or -10 coins.
        const BuyResult r = buy(c.before, c.offer);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_EQ(r.after, c.after) << c.what;
    }
}

// Counts the commits that reach the store and remembers the keys of the last one.
class CountingStore : public sprig::MemorySettingsStore {
public:
    // Wraps the caller's rule in one of its own, so the change can be inspected on its way to the
    // base store, which receives it unaltered.
    bool update(const sprig::SettingsRule& rule) override {
        inCommit = true;  // the base update stores key by key
        const bool saved = MemorySettingsStore::update([&](const sprig::SettingsStore& stored) {
            sprig::SettingsChange change = rule(stored);
            // A rule that decides to change nothing returns an empty change. That is not counted,
            // so a refusal shows up as 0 commits even though update was called.
            if (!change.empty()) {
                ++commits;
                lastKeys.clear();
                // Keys are kept in the order of the change's entries, and the tests compare whole
                // vectors, so reordering the writes inside a rule fails them too.
                for (const auto& entry : change.entries()) lastKeys.push_back(entry.key);
            }
            return change;
        });
        inCommit = false;
        return saved;
    }
    // Reached both by direct writes and by the base update's own writes; inCommit tells them
    // apart, so singleWrites counts just the writes that bypass a commit.
    void store(const std::string& key, const sprig::SettingValue& value) override {
        if (!inCommit) ++singleWrites;
        MemorySettingsStore::store(key, value);
    }
    int commits = 0;
    int singleWrites = 0;
    bool inCommit = false;
    std::vector<std::string> lastKeys;
};

// Gives each test a fresh counting store and a fixed clock, and puts the defaults back afterwards.
class OneCommit : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<CountingStore>();
        // The raw pointer has to be taken before the move below, which leaves owned empty.
        store = owned.get();
        sprig::setSettingsStore(std::move(owned));
        // A fixed moment keeps repeated calls within one test on the same day, which the daily
        // gift's second call relies on.
        sprig::clock().setWallClock(sprig::LocalDate{2026, 3, 5, 10, 30, 0});
    }
    void TearDown() override {
        sprig::setSettingsStore(nullptr);
        sprig::clock().useRealWallClock();
    }
    // Counts from here on: the commits, and the keys written outside any commit.
    void startCounting() {
        // lastKeys is not cleared here, so it may still hold an earlier commit's keys; check it
        // only where a commit is expected.
        store->commits = 0;
        store->singleWrites = 0;
    }
    // Not owned: the settings hold the store from SetUp until TearDown replaces it.
    CountingStore* store = nullptr;
    // The manager is a single instance shared by all tests, so each test first sets the holdings
    // it depends on.
    GameManager& gm = *GameManager::instance();
};

TEST_F(OneCommit, APurchaseIsOneCommitOfCoinsAndGoodsAndARefusalWritesNothing) {
    struct Case {
        const char* what;
        Offer offer;
        int coins;
        int held;
        BuyOutcome outcome;
        std::vector<std::string> keys;  // of the one commit, none when refused
    } cases[] = {
        {"lives", livesDialogOffer(), 20, 0, BuyOutcome::Bought, {"actorCurrentSMNum", "actorCoinNum"}},
        {"shop scissors", shopOffer(1003), 40, 0, BuyOutcome::Bought, {"levelId1003", "actorCoinNum"}},
        {"item dialog booster", itemDialogOffer(1005), 20, 0, BuyOutcome::Bought, {"levelId1005", "actorCoinNum"}},
        {"short of coins", shopOffer(1002), 19, 0, BuyOutcome::ShortOfCoins, {}},
        {"at the ceiling", shopOffer(1002), 20, 30, BuyOutcome::AtCeiling, {}},
    };
    for (const Case& c : cases) {
        gm.setCoin(c.coins);
        // Lives are held apart from the items, which are addressed by item id, so the starting
        // count goes through a different setter.
        if (c.offer.goods == Goods::Lives)
            gm.setActorCurrentSM(c.held);
        else
            gm.setItemNum(c.offer.itemId, c.held);
        // Counting starts after the setters, so that anything they write is not charged to the
        // purchase.
        startCounting();
        EXPECT_EQ(gm.buy(c.offer), c.outcome) << c.what;
        EXPECT_EQ(store->singleWrites, 0) << c.what;
        // An empty key list stands for a refusal, which must not commit at all.
        EXPECT_EQ(store->commits, c.keys.empty() ? 0 : 1) << c.what;
        if (!c.keys.empty()) {
            EXPECT_EQ(store->lastKeys, c.keys) << c.what;
        }
    }
}

TEST_F(OneCommit, TheDailyGiftAndTheDailyRewardAreOneCommitEach) {
    gm.setCoin(10);
    startCounting();
    gm.giveSomethingEveryDay();
    EXPECT_EQ(store->commits, 1);
    EXPECT_EQ(store->lastKeys, (std::vector<std::string>{"giveSomethingEveryDay", "actorCoinNum", "levelId1003",
                                                         "levelId1001", "levelId1002"}));
    // The gift adds 42 coins to the 10 set above; the reward further down then takes 52 to 252.
    EXPECT_EQ(gm.getCoin(), 52);
    EXPECT_TRUE(gm.isGiveSomethingEveryDay());
    gm.giveSomethingEveryDay();  // given today already (by another window): nothing again
    EXPECT_EQ(store->commits, 1);
    EXPECT_EQ(gm.getCoin(), 52);

    gm.collectDailyReward(200);
    // The counters were not restarted after the gift, so this total is its one commit plus the
    // reward's.
    EXPECT_EQ(store->commits, 2);
    EXPECT_EQ(store->lastKeys, (std::vector<std::string>{"actorCoinNum", "RewardInCurrentDay"}));
    EXPECT_EQ(gm.getCoin(), 252);
    gm.collectDailyReward(200);  // collected already (in another window): nothing again
    EXPECT_EQ(store->commits, 2);
    EXPECT_EQ(gm.getCoin(), 252);
    // Clears the collected mark so the reward can be taken again; done before startCounting to
    // keep this write out of the counts.
    gm.setRewardInCurrentDay(false);
    startCounting();
    gm.collectDailyReward(0);  // a streak outside 1..4 pays nothing, yet marks the reward collected
    // The coin key is missing because nothing is paid; the mark alone is stored.
    EXPECT_EQ(store->lastKeys, (std::vector<std::string>{"RewardInCurrentDay"}));
    EXPECT_EQ(store->singleWrites, 0);
}

}  // namespace

namespace {

// Every step of play that stores more than one key, or counts down a stored count, is one commit; spending what
// is not held writes nothing.
TEST_F(OneCommit, LevelEndsSideMenuAndSpendingAreOneCommitEach) {
    // Just enough stock for the steps below: one brush and one life, so that the second attempt at
    // each finds none left.
    gm.setItemNum(kItemBrush, 1);
    gm.setItemNum(kItemLineBooster, 2);
    gm.setItemNum(kItemColourBombBooster, 1);
    gm.setActorCurrentSM(1);
    gm.setFinishedLevel(7);
    using Keys = std::vector<std::string>;
    // The rows run in order on shared state: each refusal depends on the row before it having
    // spent the last piece, so they can't be reordered or run alone.
    struct Case {
        const char* what;
        // A callable, so that building the table spends nothing; the step runs when the loop
        // reaches its row.
        std::function<bool()> step;
        bool result;
        Keys keys;  // of the one commit, none when nothing is written
    } cases[] = {
        {"a level passed",
         [&] {
             // Level 3, score 4200, 2 stars. The finishedLevel key is part of the commit although
             // level 7 is already unlocked and its value stays 7.
             gm.applyLevelOutcome(3, 4200, 2);
             return true;
         },
         true, Keys{"levelScore3", "curLevel", "finishedLevel", "levelStar3"}},
        {"a level failed",
         [&] {
             // With 0 stars the score and current level are stored, but neither the star key nor
             // the unlock key is written.
             gm.applyLevelOutcome(9, 100, 0);
             return true;
         },
         true, Keys{"levelScore9", "curLevel"}},
        {"the side menu opened",
         [&] {
             gm.keepLevelProgress(4, 50);
             return true;
         },
         true, Keys{"levelScore4", "curLevel"}},
        {"the last brush used", [&] { return gm.spendItem(kItemBrush); }, true, Keys{"levelId1002"}},
        {"no brush left", [&] { return gm.spendItem(kItemBrush); }, false, Keys{}},
        {"the last life taken", [&] { return gm.spendLife(); }, true, Keys{"actorCurrentSMNum"}},
        {"no life left", [&] { return gm.spendLife(); }, false, Keys{}},
        {"the boosters taken", [&] { return gm.takeBoosters().line == 2; }, true, Keys{"levelId1005", "levelId1006"}},
    };
    for (const Case& c : cases) {
        startCounting();
        // Call the step exactly once per row, since a second call would spend again.
        EXPECT_EQ(c.step(), c.result) << c.what;
        EXPECT_EQ(store->singleWrites, 0) << c.what;
        EXPECT_EQ(store->commits, c.keys.empty() ? 0 : 1) << c.what;
        if (!c.keys.empty()) {
            EXPECT_EQ(store->lastKeys, c.keys) << c.what;
        }
    }
    // What the steps left: passing level 3 never lowers the unlock of level 7; counts stop at 0.
    EXPECT_EQ(gm.getFinishedLevel(), 7);
    EXPECT_EQ(gm.getLevelStar(3), 2);
    EXPECT_EQ(gm.getLevelStar(9), 0);
    // The side menu step on level 4 was the last to store the current level, after levels 3 and 9.
    EXPECT_EQ(gm.getCurLevel(), 4);
    EXPECT_EQ(gm.getItemNum(kItemBrush), 0);
    EXPECT_EQ(gm.getActorCurrentSM(), 0);
    EXPECT_EQ(gm.getItemNum(kItemLineBooster), 0);
    // The boosters row compares just the line count it got back, so this is what shows that the
    // colour bomb booster was taken as well.
    EXPECT_EQ(gm.getItemNum(kItemColourBombBooster), 0);
}

}  // namespace
