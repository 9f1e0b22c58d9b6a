// Drives the real `kelvo sim`: a bad command line is one clear line and status 2.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

CommandResult kelvoSim(const std::string& args) {
    CommandResult run;
    // Test cases run as processes of their own at once: each keeps its own file.
    const std::string errFile = testing::TempDir() + "sim_stderr_" + std::to_string(getpid()) + ".txt";
    const std::string command = std::string("'") + KELVO_BINARY + "' sim " + args + " 2>'" + errFile + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (FILE* f = std::fopen(errFile.c_str(), "r")) {
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) run.err.append(buffer, n);
        std::fclose(f);
    }
    return run;
}

TEST(SimCommand, BadArgumentsAreRefusedWithStatusTwo) {
    const struct {
        const char* args;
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
        {"--policy smart", "--policy wants random, greedy, hint or lookahead"},
        {"--policy greedy,", "--policy wants"},
        {"--seed -1", "--seed wants a whole number of 0 or more"},
        {"--jobs 0", "--jobs wants a number from 1 to 1024"},
        {"--jobs 5000", "--jobs wants"},
        {"--chart out.svg", "--chart wants a file name ending in .png"},
        {"--assets /no/such/folder", "--assets: no folder"},
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"levels", "unexpected argument 'levels'"},
        {"--runs", "--runs needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CommandResult run = kelvoSim(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(run.err.rfind(std::string("kelvo sim: ") + c.says, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: kelvo sim"), std::string::npos);
    }
    const CommandResult help = kelvoSim("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: kelvo sim"), std::string::npos);
}

}  // namespace

namespace {

std::string readFile(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

TEST(SimCommand, TheReportIsTheSameWhateverTheJobs) {
    const std::string one = testing::TempDir() + "sim_jobs1";
    const std::string many = testing::TempDir() + "sim_jobs5";
    const std::string args = "--levels 1-3,57 --runs 6 --policy random,greedy --seed 11 ";
    const CommandResult a = kelvoSim(args + "--jobs 1 --out '" + one + "'");
    const CommandResult b = kelvoSim(args + "--jobs 5 --out '" + many + "'");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.out, readFile(one + "/table.txt"));
    EXPECT_NE(a.out.find("policy greedy, 6 runs a level, seed 11"), std::string::npos) << a.out;
    for (const char* file : {"/levels.csv", "/runs.csv"}) {
        EXPECT_FALSE(readFile(one + file).empty()) << file;
        EXPECT_EQ(readFile(one + file), readFile(many + file)) << file;
    }
    // One line a run under the CSV's heading, two policies of four levels.
    const std::string runs = readFile(one + "/runs.csv");
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 1 + 2 * 4 * 6);
    EXPECT_NE(b.err.find("moves/s per core"), std::string::npos) << b.err;
}

TEST(SimCommand, ABrokenMapIsPlayedAsTheGamePlaysItAfterOneLine) {
    const std::string assets = testing::TempDir() + "sim_broken_assets";
    std::system(("mkdir -p '" + assets + "/map' && printf '<map><layer' > '" + assets + "/map/2.tmx'").c_str());
    const CommandResult run = kelvoSim("--levels 2 --runs 3 --policy random --assets '" + assets + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("kelvo sim: map/2.tmx: the level is played on a full 9x9 board of random candies"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("\n    2    12      600"), std::string::npos) << run.out;
}

}  // namespace
