// The navigator alone opens screens and dialogs: no screen or dialog source includes another one's header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Includes a screen or dialog may make of another: the dialog base, and the parts that are not a way of opening
// (the world map builds its level map; the failed dialog's continue drives the level's play).
const std::set<std::pair<std::string, std::string>> kAllowed = {
    {"screens/MapLayer.cpp", "screens/MapSprite.h"},
    {"dialogs/GamePassErrorLayer.cpp", "level/GameLayer.h"},
};

bool isScreenOrDialog(const std::string& path) {
    return path.rfind("screens/", 0) == 0 || path.rfind("dialogs/", 0) == 0 || path.rfind("level/GameLayer.", 0) == 0;
}

std::string stem(const std::string& path) { return fs::path(path).replace_extension().string(); }

// The quoted header of an `#include "..."` line, or "".
std::string includedHeader(const std::string& line) {
    const std::size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) return "";
    const std::size_t open = line.find('"', hash);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

TEST(NavigationShape, NoScreenOrDialogIncludesAnotherToOpenIt) {
    const fs::path root = KELVO_GAME_SOURCES;
    std::vector<std::string> found;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string file = fs::relative(entry.path(), root).generic_string();
        if (!entry.is_regular_file() || !isScreenOrDialog(file)) continue;
        ++files;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const std::string header = includedHeader(line);
            if (!isScreenOrDialog(header) || stem(header) == stem(file) || header == "dialogs/DialogLayer.h") continue;
            if (!kAllowed.count({file, header})) found.push_back(file + " includes " + header);
        }
    }
    EXPECT_GE(files, 30) << "the screen and dialog sources were not found under " << root;
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found) << ": open it through the navigator";
}

}  // namespace
