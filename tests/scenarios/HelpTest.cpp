// The command line explains itself: --help on every command and subcommand (and `kelvo help ...`) prints the
// usage and a line for every option on standard output with status 0, the README names the same options, "--"
// ends the options, and counts agree with their nouns.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Script.h"

namespace {

using kelvo::test::runKelvo;

struct Command {
    std::vector<std::string> words;
    std::vector<std::string> options;  // each must have a line of its own in the help
};

const Command kCommands[] = {
    {{}, {"--help", "--version"}},
    {{"play"}, {"--data-dir", "--assets", "--lang", "--size", "--fit", "--frames", "--help", "--"}},
    {{"script"}, {"--data-dir", "--assets", "--clock", "--lang", "--size", "--fit", "--help", "--"}},
    {{"levels"}, {"--help", "--"}},
    {{"levels", "check"}, {"--help", "--"}},
    {{"levels", "show"}, {"--help", "--"}},
    {{"sim"}, {"--levels", "--runs", "--policy", "--seed", "--jobs", "--out", "--chart", "--assets", "--help", "--"}},
};

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// Whether the help has a line of its own for the option: two spaces, the option (after "-h, " or "-V, " for the
// short forms), then its value, its text or the line's end.
bool hasOptionLine(const std::string& help, const std::string& option) {
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) != 0) continue;
        std::string rest = line.substr(2);
        if (rest.rfind("-h, ", 0) == 0 || rest.rfind("-V, ", 0) == 0) rest = rest.substr(4);
        if (rest.rfind(option, 0) == 0 && (rest.size() == option.size() || rest[option.size()] == ' ')) return true;
    }
    return false;
}

std::string readme() {
    std::ifstream in(KELVO_README);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Help, EveryCommandExplainsItselfOnStandardOutput) {
    const std::string readmeText = readme();
    ASSERT_FALSE(readmeText.empty());
    for (const Command& c : kCommands) {
        std::vector<std::string> asked = c.words;
        asked.push_back("--help");
        std::vector<std::string> viaHelp{"help"};
        viaHelp.insert(viaHelp.end(), c.words.begin(), c.words.end());
        const auto help = runKelvo(asked);
        const std::string name = "kelvo " + joined(c.words);
        EXPECT_EQ(help.status, 0) << name << ": " << help.err;
        EXPECT_EQ(help.err, "") << name;
        EXPECT_EQ(help.out.rfind("usage: kelvo" + std::string(c.words.empty() ? "" : " " + joined(c.words)), 0), 0u)
            << name << " starts with its usage:\n"
            << help.out;
        EXPECT_EQ(runKelvo(viaHelp).out, help.out) << "kelvo help " << joined(c.words) << " is " << name << " --help";
        for (const std::string& option : c.options) {
            EXPECT_TRUE(hasOptionLine(help.out, option)) << name << " --help has no line for " << option;
            if (option != "--" && option != "--help" && option != "--version") {
                EXPECT_NE(readmeText.find("`" + option), std::string::npos) << "README names " << name << " " << option;
            }
        }
    }
}

TEST(Help, DoubleDashEndsTheOptionsAndCountsAgreeWithTheirNouns) {
    // After "--" a word that looks like an option is a path, reported as one.
    const auto script = runKelvo({"script", "--", "--help"});
    EXPECT_EQ(script.status, 2);
    EXPECT_NE(script.err.find("kelvo script: --help: no such file"), std::string::npos) << script.err;
    const auto check = runKelvo({"levels", "check", "--", "-h"});
    EXPECT_EQ(check.status, 2);
    EXPECT_NE(check.err.find("kelvo levels check: -h: no such file or folder"), std::string::npos) << check.err;
    const auto sim = runKelvo({"sim", "--", "x"});
    EXPECT_EQ(sim.status, 2);
    EXPECT_NE(sim.err.find("unexpected argument 'x'"), std::string::npos) << sim.err;

    const auto one = runKelvo({"levels", "check", KELVO_ASSETS_MAP_1});
    EXPECT_EQ(one.status, 0) << one.out;
    EXPECT_NE(one.out.find("1 map checked, all good"), std::string::npos) << one.out;
}

}  // namespace
