// Drives the real `kelvo sim`: a bad command line is one clear line and status 2.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

CommandResult kelvoSim(const std::string& args) {
    CommandResult run;
    const std::string errFile = testing::TempDir() + "sim_stderr.txt";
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
