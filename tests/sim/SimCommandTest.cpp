// Drives the real `kelvo sim`: a bad command line is one clear line and status 2; the report does not depend on
// the threads, which are the cores the process may use; a broken map is played as the game plays it.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Cores.h"
#include "Script.h"

namespace {

using kelvo::test::ScriptResult;

// `kelvo sim` with these words (split at spaces; no word here holds one).
ScriptResult kelvoSim(const std::string& args, const std::vector<std::string>& more = {}) {
    std::vector<std::string> words{"sim"};
    std::istringstream in(args);
    for (std::string w; in >> w;) words.push_back(w);
    // These words are added after the splitting, so a path with spaces stays one argument.
    words.insert(words.end(), more.begin(), more.end());
    return kelvo::test::runKelvo(words);
}

// Each case must fail before any report is printed: standard output stays empty, while the message
// and the usage go to standard error.
TEST(SimCommand, BadArgumentsAreRefusedWithStatusTwo) {
    const struct {
        const char* args;
        // Only the start of the message after "kelvo sim: ", so later cases of one option can give
        // a shorter piece than the first.
        const char* says;
    } cases[] = {
        {"--levels 0", "--levels wants level numbers from 1 to 100"},
        {"--levels 101", "--levels wants"},
        {"--levels 5-3", "--levels wants"},
        {"--levels 1-", "--levels wants"},
        {"--levels=", "--levels needs a value"},
        {"--runs 0", "--runs wants a number from 1 to 100000, not '0'"},
        {"--runs -3", "--runs wants"},
        {"--runs 99999999999999999999", "--runs wants"},
        {"--runs 10x", "--runs wants"},
        {"--policy smart", "--policy wants random, greedy, hint, lookahead, oracle, weak, middle or strong"},
        {"--policy greedy,", "--policy wants"},
        {"--seed -1", "--seed wants a whole number of 0 or more"},
        {"--jobs 0", "--jobs wants a number from 1 to 1024"},
        {"--jobs 5000", "--jobs wants"},
        {"--chart out.svg", "--chart wants a file name ending in .png"},
        {"--assets /no/such/folder", "--assets: no folder"},
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"levels", "unexpected argument 'levels'"},
        {"--runs", "--runs needs a value"},
        {"--shard 0/3 --out x", "--shard wants K/N with 1 <= K <= N"},
        {"--shard 4/3 --out x", "--shard wants"},
        {"--shard 2 --out x", "--shard wants"},
        {"--shard 1/2", "--shard wants --out DIR"},
        {"--shard 1/2 --out x --chart c.png", "--shard draws no chart"},
        {"merge", "merge wants the folders the shards wrote"},
        {"merge /no/such/shard", "merge: no folder '/no/such/shard'"},
        {"merge --levels 3 x", "unknown option '--levels'"},
        {"--wanted /no/such/wanted.txt", "--wanted: /no/such/wanted.txt: cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ScriptResult run = kelvoSim(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        // Searching backwards from position 0 can match only there, so the message must open
        // standard error; a warning printed before it would fail the case.
        EXPECT_EQ(run.err.rfind(std::string("kelvo sim: ") + c.says, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: kelvo sim"), std::string::npos);
    }
    // Help that was asked for is no error: the same usage now comes on standard output with status
    // 0.
    const ScriptResult help = kelvoSim("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: kelvo sim"), std::string::npos);
}

}  // namespace

namespace {

using kelvo::test::readFile;

// Runs the same levels, policies and seed on one thread and on five, then compares the results
// byte for byte. A result that depended on which thread finished first would show up here.
TEST(SimCommand, TheReportIsTheSameWhateverTheJobs) {
    const std::string one = kelvo::test::freshDir("sim_jobs1");
    const std::string many = kelvo::test::freshDir("sim_jobs5");
    // The space at the end matters: "--jobs" is joined straight on, and without it the seed would
    // read "11--jobs".
    const std::string args = "--levels 1-3,57 --runs 6 --policy random,greedy --seed 11 ";
    const ScriptResult a = kelvoSim(args + "--jobs 1", {"--out", one});
    const ScriptResult b = kelvoSim(args + "--jobs 5", {"--out", many});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    // The table on standard output is also kept in the output folder, unchanged.
    EXPECT_EQ(a.out, readFile(one + "/table.txt"));
    EXPECT_NE(a.out.find("policy greedy, 6 runs a level, seed 11"), std::string::npos) << a.out;
    for (const char* file : {"/levels.csv", "/runs.csv"}) {
        // Two empty files would compare equal, so content is required first.
        EXPECT_FALSE(readFile(one + file).empty()) << file;
        EXPECT_EQ(readFile(one + file), readFile(many + file)) << file;
    }
    // One line a run under the CSV's heading, two policies of four levels.
    const std::string runs = readFile(one + "/runs.csv");
    // "1-3,57" names four levels, so 2 policies x 4 levels x 6 runs give 48 lines, 49 with the
    // heading. Newlines are counted, so the last line must end in one too.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 1 + 2 * 4 * 6);
    // The speed is looked for on standard error; as it differs from run to run, it would break the
    // comparison of the two outputs above.
    EXPECT_NE(b.err.find("moves/s per core"), std::string::npos) << b.err;
}

TEST(SimCommand, ThreadsAreTheCoresTheProcessMayUse) {
    // The child inherits this process's affinity: two cores, however many the machine has.
    cpu_set_t all, two;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // With a single core the mask below could not hold two, and the expected "on 2 threads" could
    // not come true.
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "fewer than two cores to run on";
    CPU_ZERO(&two);
    // Takes the first two cores this process is allowed, which need not be 0 and 1: from 3, 5 and
    // 8 it keeps 3 and 5.
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two), ++kept;
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    const ScriptResult byDefault = kelvoSim("--levels 1-2 --runs 4 --policy random");
    // 1024 is the largest count the option accepts, so it passes the argument check and is then
    // cut to the two cores.
    const ScriptResult tooMany = kelvoSim("--levels 1-2 --runs 4 --policy random --jobs 1024");
    // Put back before the checks on the two runs, so that whatever they find, later tests in this
    // process have all their cores again.
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(byDefault.status, 0) << byDefault.err;
    EXPECT_NE(byDefault.err.find("on 2 threads"), std::string::npos) << byDefault.err;
    EXPECT_EQ(tooMany.status, 0) << tooMany.err;
    EXPECT_NE(tooMany.err.find("--jobs 1024: the process may use 2 cores, so 2 threads play"), std::string::npos)
        << tooMany.err;
    EXPECT_NE(tooMany.err.find("on 2 threads"), std::string::npos) << tooMany.err;
    EXPECT_EQ(byDefault.out, tooMany.out);

    // A control group's quota, in either version's words, rounded up to whole cores.
    EXPECT_EQ(kelvo::sim::coresOfCpuMax("200000 100000"), 2);
    // 150000 / 100000 is 1.5 cores, rounded up to 2; the line's end is accepted. Half a core
    // likewise becomes 1, never 0.
    EXPECT_EQ(kelvo::sim::coresOfCpuMax("150000 100000\n"), 2);
    EXPECT_EQ(kelvo::sim::coresOfCpuMax("50000 100000"), 1);
    // "max" sets no limit, so there is no count to give, as with empty text or a quota of -1.
    EXPECT_EQ(kelvo::sim::coresOfCpuMax("max 100000"), std::nullopt);
    EXPECT_EQ(kelvo::sim::coresOfCpuMax(""), std::nullopt);
    EXPECT_EQ(kelvo::sim::coresOfCfsQuota(-1, 100000), std::nullopt);
    EXPECT_EQ(kelvo::sim::coresOfCfsQuota(400000, 100000), 4);
}

TEST(SimCommand, ABrokenMapIsPlayedAsTheGamePlaysItAfterOneLine) {
    const std::string assets = kelvo::test::freshDir("sim_broken_assets");
    std::filesystem::create_directories(assets + "/map");
    // The text stops inside a tag, so it cannot be read as a map. Level 2 is the only level asked
    // for, so the folder needs no other map.
    std::ofstream(assets + "/map/2.tmx") << "<map><layer";
    const ScriptResult run = kelvoSim("--levels 2 --runs 3 --policy random", {"--assets", assets});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("kelvo sim: map/2.tmx: the level is played on a full 9x9 board of random candies"),
              std::string::npos)
        << run.err;
    // The newline in front ties the match to the start of a table row, so the level was really
    // played and reported, not just warned about.
    EXPECT_NE(run.out.find("\n    2    12      600"), std::string::npos) << run.out;
}

}  // namespace
