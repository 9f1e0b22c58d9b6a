// Maps as Tiled saves them (first GIDs renumbered, zlib, gzip and zstd layers, an external candy tile set) give the
// game's own boards: in the game, through `kelvo script`, and in `kelvo levels check`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

const std::string kSaved = KELVO_TEST_TILED_SAVED;
const char* const kVariants[] = {"resaved", "zlib", "gzip", "zstd", "tsx"};

std::string run(const std::string& args) {
    const std::string command = std::string("'") + KELVO_TEST_PROGRAM + "' " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

const json* findBoard(const json& node) {
    if (node.contains("board")) return &node["board"];
    if (node.contains("children")) {
        for (const auto& child : node["children"]) {
            if (const json* found = findBoard(child)) return found;
        }
    }
    return nullptr;
}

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
    const std::string answers = run("script --data-dir '" + dir + "' --clock 2026-03-01T09:00:00 " +
                                    (assets.empty() ? "" : "--assets '" + assets + "' ") + "'" + script + "'");
    std::vector<Level> levels;
    std::istringstream lines(answers);
    for (std::string line; std::getline(lines, line);) {
        const json dump = json::parse(line);
        const json* board = findBoard(dump["scene"]);
        if (!board) break;
        levels.push_back({(*board)["cells"], (*board)["candies"], dump["log"].get<std::vector<std::string>>()});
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
    const std::string out = run("levels check '" + file + "'");
    const auto colon = out.find(": ");
    return colon == std::string::npos ? out : out.substr(colon, out.find('\n') - colon);
}

TEST(TiledSavedMaps, PassTheCheckWithTheSameSummary) {
    const std::string all = run("levels check '" + kSaved + "/resaved/map'");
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
