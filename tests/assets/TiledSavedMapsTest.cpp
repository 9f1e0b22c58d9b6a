// Maps as Tiled saves them (first GIDs renumbered, zlib, gzip and zstd layers, an external candy tile set) give the
// game's own boards: in the game, through `kelvo script`, and in `kelvo levels check`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Script.h"

namespace {

using kelvo::test::Json;
using json = Json;

const std::string kSaved = KELVO_TEST_TILED_SAVED;
const char* const kVariants[] = {"resaved", "zlib", "gzip", "zstd", "tsx"};

using kelvo::test::boardOf;
using kelvo::test::runKelvo;

struct Level {
    json cells, candies;
    std::vector<std::string> log;
};

// Opens every level in turn on a pinned clock, so each level draws the same random candies whatever its map's
// tile set numbering, and keeps the boards as built.
std::vector<Level> playEveryLevel(const std::string& assets) {
    const std::string dir = testing::TempDir() + "kelvo_tiled_saved";
    const std::string script = dir + ".script";
    {
        std::ofstream out(script);
        for (int n = 1; n <= 100; ++n) out << "level " << n << "\ndump\n";
        out << "quit\n";
    }
    std::filesystem::remove_all(dir);
    std::vector<std::string> args{"script", "--data-dir", dir, "--clock", "2026-03-01T09:00:00"};
    if (!assets.empty()) args.insert(args.end(), {"--assets", assets});
    args.push_back(script);
    std::vector<Level> levels;
    for (const json& dump : runKelvo(args).dumps()) {
        const json& board = boardOf(dump);
        if (board.is_null()) break;
        levels.push_back({board["cells"], board["candies"], dump["log"].get<std::vector<std::string>>()});
    }
    return levels;
}

TEST(TiledSavedMaps, GiveTheSameBoardsInTheGame) {
    const std::vector<Level> original = playEveryLevel("");
    ASSERT_EQ(original.size(), 100u);
    for (const char* variant : kVariants) {
        SCOPED_TRACE(variant);
        const std::vector<Level> saved = playEveryLevel(kSaved + "/" + variant);
        ASSERT_EQ(saved.size(), 100u);
        for (std::size_t i = 0; i < saved.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i + 1));
            EXPECT_EQ(saved[i].cells, original[i].cells);
            EXPECT_EQ(saved[i].candies, original[i].candies);
            for (const std::string& line : saved[i].log) EXPECT_EQ(line.find(".tmx"), std::string::npos) << line;
        }
    }
}

// `levels check` of one file: the line that describes its board.
std::string summaryOf(const std::string& file) {
    const std::string out = runKelvo({"levels", "check", file}).out;
    const auto colon = out.find(": ");
    return colon == std::string::npos ? out : out.substr(colon, out.find('\n') - colon);
}

TEST(TiledSavedMaps, PassTheCheckWithTheSameSummary) {
    const std::string all = runKelvo({"levels", "check", kSaved + "/resaved/map"}).out;
    EXPECT_NE(all.find("100 maps checked, all good"), std::string::npos) << all;
    for (const char* variant : kVariants) {
        for (const int level : {30, 37, 100}) {
            const std::string name = "/map/" + std::to_string(level) + ".tmx";
            SCOPED_TRACE(std::string(variant) + name);
            const std::string summary = summaryOf(kSaved + "/" + variant + name);
            EXPECT_EQ(summary, summaryOf(KELVO_TEST_ASSETS_DIR + name));
            EXPECT_EQ(summary.find("error"), std::string::npos) << summary;
        }
    }
}

}  // namespace
