// The pure step and the level layer agree: the same level, seed and swaps played through LevelPlay alone and
// through `kelvo script` give the same score, moves and grid after every turn.
#include "GoldenBot.h"
#include "ScriptSession.h"

#include "level/LevelMapInput.h"
#include "play/LevelPlay.h"

#include "sprig/Platform.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace kelvo;
using namespace kelvo::golden;
using test::Json;

namespace {

// Plays one level twice, in this process on a `LevelPlay` and in a child `kelvo script` session,
// and compares the two at every rest. Both start from the same seed, since `seedOf` turns the
// clock given to the session into the number given to `setupFor`. The loop dumps the session until
// it rests, settles the pure play, asserts that they agree, then sends one legal swap to both.
struct CrossCase {
    int level;
    const char* clock;
};

// The seed the level layer takes: the pinned clock's seconds at the build, which comes before the first second.
long seedOf(const std::string& clock) {
    // `timegm` reads the fields as UTC, so the machine's time zone does not change the seed. `tm`
    // counts years from 1900 and months from 0: "2026-04-01T09:00:00" becomes year 126, month 3,
    // and the seed 1775034000.
    const std::optional<sprig::LocalDate> d = sprig::parseLocalDate(clock);
    std::tm tm{};
    tm.tm_year = d->year - 1900;
    tm.tm_mon = d->month - 1;
    tm.tm_mday = d->day;
    tm.tm_hour = d->hour;
    tm.tm_min = d->min;
    tm.tm_sec = d->sec;
    return static_cast<long>(timegm(&tm));
}

LevelSetup setupFor(int level, long seed) {
    LevelSetup setup = tableSetup(level, seed);
    // The map is read into the setup the table has already filled. A problem is recorded with
    // `ADD_FAILURE`, which fails the test but lets the function return.
    readLevelMapFile(std::string(KELVO_ASSETS_DIR) + "/map/" + std::to_string(level) + ".tmx", setup,
                     [](const std::string& problem) { ADD_FAILURE() << problem; });
    return setup;
}

class CrossCheck : public ::testing::TestWithParam<CrossCase> {};

}  // namespace

TEST_P(CrossCheck, PureStepAndLevelLayerAgreeAfterEveryTurn) {
    const CrossCase c = GetParam();
    LevelPlay play(setupFor(c.level, seedOf(c.clock)));
    play.setRecordEvents(false);

    test::SessionOptions options;
    options.clock = c.clock;
    test::ScriptSession proc(options);
    ASSERT_TRUE(proc.started()) << proc.startError();
    proc.send("level " + std::to_string(c.level));

    unsigned long long pickState = static_cast<unsigned long long>(c.level) * 0x9E3779B97F4A7C15ULL + 1;
    int turns = 0;
    // Looks while the board moves use up `dumps` but not `turns`, so a session that never rests
    // still ends the loop.
    for (int dumps = 0; dumps < 400 && turns < 25; ++dumps) {
        const std::optional<Json> dump = proc.dump();
        ASSERT_TRUE(dump.has_value());
        const Json& b = test::boardOf(*dump);
        ASSERT_TRUE(b.is_object());
        const bool rest =
            !b.at("busy").get<bool>() && b.at("chains").get<int>() == 0 && !b.at("no_move_notice").get<bool>();
        // A finished level is compared at once, without waiting for rest.
        if (!rest && !b.at("level_over").get<bool>()) {
            proc.send("wait 0.25");
            continue;
        }
        play.settle();
        SCOPED_TRACE("level " + std::to_string(c.level) + " after turn " + std::to_string(turns));
        ASSERT_EQ(b.at("score").get<int>(), play.score());
        ASSERT_EQ(b.at("moves").get<int>(), play.movesLeft());
        ASSERT_EQ(b.at("level_over").get<bool>(), play.levelOver());
        ASSERT_EQ(gridsOf(b).candy, play.board().candy);
        if (play.levelOver()) {
            break;
        }
        const std::vector<Swap> legal = play.legalSwaps();
        ASSERT_FALSE(legal.empty());
        // The pick depends only on the level and the number of turns so far, so a failing run can
        // be repeated exactly.
        pickState = pickState * 6364136223846793005ULL + 1442695040888963407ULL;
        const Swap s = legal[static_cast<std::size_t>((pickState >> 33) % legal.size())];
        const board::Geometry g = board::computeGeometry(play.board());
        // The session gets the swap as a drag between two screen points, the pure play gets the
        // same pair as cells.
        proc.send("down " + point(g, s.first));
        proc.send("move " + point(g, s.second));
        proc.send("up " + point(g, s.second));
        proc.send("wait 1.5");
        play.swap(play.now(), s.first, s.second);
        ++turns;
    }
    EXPECT_GT(turns, 5);
}

INSTANTIATE_TEST_SUITE_P(SampleOfLevels, CrossCheck,
                         ::testing::Values(CrossCase{2, "2026-04-01T09:00:00"}, CrossCase{17, "2026-04-01T09:10:11"},
                                           CrossCase{33, "2026-05-02T18:30:00"}, CrossCase{57, "2026-03-05T10:00:00"},
                                           CrossCase{64, "2026-06-30T23:59:30"}, CrossCase{88, "2026-01-01T00:00:00"},
                                           CrossCase{100, "2027-02-03T04:05:06"}));
