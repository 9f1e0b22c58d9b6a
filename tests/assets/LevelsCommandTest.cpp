// Drives the real `kelvo levels` command: the 100 maps pass the check, broken maps fail it with a clear error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Script.h"

namespace {

struct CommandResult {
    int status = -1;
    std::string output;  // standard output and standard error together
};

// `kelvo WORDS...`, the words split at spaces (no path here holds one).
CommandResult kelvo(const std::string& words) {
    std::vector<std::string> args;
    std::istringstream split(words);
    for (std::string w; split >> w;) args.push_back(w);
    const kelvo::test::ScriptResult r = kelvo::test::runKelvo(args);
    return {r.status, r.out + r.err};
}

std::string broken(const char* name) { return std::string(KELVO_TEST_BROKEN_MAPS) + "/" + name; }

TEST(LevelsCheck, TheGamesHundredMapsPass) {
    // Without a folder the command checks map/1.tmx .. map/100.tmx where the game finds them.
    const CommandResult run = kelvo("levels check");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("map/1.tmx: 6x6, 36 playable, 0 holes, no pre-placed candies"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("map/100.tmx: 9x9, 81 playable"), std::string::npos);
    EXPECT_NE(run.output.find("100 maps checked, all good"), std::string::npos);
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;

    const CommandResult folder = kelvo(std::string("levels check ") + KELVO_TEST_ASSETS_DIR + "/map");
    EXPECT_EQ(folder.status, 0) << folder.output;
}

TEST(LevelsCheck, EachBrokenMapFailsWithItsError) {
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"missing_title.tmx", "error: no \"title\" layer"},
        {"too_wide.tmx", "error: \"title\" is 10x9"},
        {"candy_on_hole.tmx", "error: candy GID 31 on a hole at (2, 2)"},
        {"unknown_gid.tmx", "error: unknown candy GID 60 at (3, 1)"},
        {"truncated.tmx", "error: does not parse"},
        {"colour_bomb_line.tmx", "error: 3 colour bombs in a line in row 4"},
        {"candy_size_mismatch.tmx", "error: \"candy\" is 5x6, not the size of \"title\""},
        {"out_of_reach.tmx", "error: cells outside the board's touch rectangle"},
        {"candy_too_short.tmx", "error: \"candy\" is 6x4, not the size of \"title\""},
        {"tilewidth_too_large.tmx", "error: does not parse: <tileset> has a bad tilewidth \"4294967346\""},
        {"tilecount_too_large.tmx", "error: does not parse: <tileset> has a bad tilecount \"4294967297\""},
        // A NUL would cut the kind "red&#0;bomb" short to a plain red.
        {"kind_with_nul.tmx", "error: does not parse: not valid XML (&#0; names no allowed character)"},
        // A kind holding a terminal escape and newlines is printed on its one line, escaped.
        {"kind_forging_lines.tmx",
         "error: unknown candy kind \"\\x1b[2J\\x0amap/1.tmx: 6x6, 36 playable, 0 holes, no pre-placed candies\\x0a100 "
         "maps checked, all good\" at (2, 3)"},
        {"tileset_outside.tmx", "error: does not parse: external tile set \"../../../etc/board.tsx\" lies outside"},
        {"layers_too_many_cells.tmx", "layer \"deco2\": one layer too many"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CommandResult run = kelvo("levels check " + broken(c.file));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
    }
    // A folder holding them reports every one and fails.
    const CommandResult all = kelvo(std::string("levels check ") + KELVO_TEST_BROKEN_MAPS);
    EXPECT_EQ(all.status, 1);
    EXPECT_NE(all.output.find("15 maps checked, 15 errors"), std::string::npos) << all.output;
    EXPECT_EQ(all.output.find("\n100 maps checked, all good"), std::string::npos) << all.output;
    EXPECT_EQ(all.output.find('\x1b'), std::string::npos) << all.output;
}

TEST(LevelsCheck, AFolderOfNumberedMapsMustHoldAllHundred) {
    const std::string dir = testing::TempDir() + "kelvo_levels_partial";
    ASSERT_EQ(
        std::system(("mkdir -p '" + dir + "' && cp '" + KELVO_TEST_ASSETS_DIR + "/map/1.tmx' '" + dir + "/'").c_str()),
        0);
    const CommandResult run = kelvo("levels check " + dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("/2.tmx: error: missing"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("/100.tmx: error: missing"), std::string::npos);
}

TEST(LevelsShow, DrawsTheBoardWithHolesAndPreplacedSpecials) {
    // Level 100 has colour bombs in its corners; level 37's heart has holes in its top corners.
    const CommandResult hundred = kelvo("levels show 100");
    EXPECT_EQ(hundred.status, 0) << hundred.output;
    EXPECT_NE(hundred.output.find("\n 0  @ #"), std::string::npos) << hundred.output;
    EXPECT_NE(hundred.output.find("\n 4  # # # # @ # # # #\n"), std::string::npos) << hundred.output;
    const CommandResult heart = kelvo("levels show 37");
    EXPECT_NE(heart.output.find("\n 0  . # "), std::string::npos) << heart.output;
    EXPECT_NE(heart.output.find(" # .\n 1  "), std::string::npos) << heart.output;
}

TEST(LevelsCommandLine, BadArgumentsExitWithStatusTwo) {
    for (const char* args : {"levels", "levels frobnicate", "levels show", "levels show 0", "levels show 101",
                             "levels show 7x", "levels check /no/such/folder"}) {
        SCOPED_TRACE(args);
        const CommandResult run = kelvo(args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_FALSE(run.output.empty());
    }
}

}  // namespace
