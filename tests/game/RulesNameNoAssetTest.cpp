// The board rules and the play step name no asset: how a happening looks or sounds is the level view's choice,
// so restyling the board never touches the rules library.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What marks a resource path: a picture, effect, sound, font or map file, or one of the asset folders.
constexpr std::array<std::string_view, 15> kAssetMarks = {
    ".png", ".jpg",     ".plist",  ".mp3",    ".wav",   ".ogg", ".ttf",   ".fnt",
    ".tmx", "effects/", "images/", "sounds/", "fonts/", "map/", "music/",
};

// "line: text" for each line of text holding an asset mark.
std::vector<std::string> assetMentions(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        for (std::string_view mark : kAssetMarks) {
            if (line.find(mark) != std::string::npos) {
                found.push_back(std::to_string(n) + ": " + line);
                break;
            }
        }
    }
    return found;
}

}  // namespace

TEST(RulesNameNoAsset, TheScanFindsAPathInCodeOrComment) {
    EXPECT_EQ(assetMentions("int a;\nconstexpr auto k = \"effects/x.plist\";\n// see images/bg.jpg\n").size(), 2u);
    EXPECT_TRUE(assetMentions("// the effect of a cleared candy; the map's layers\n").empty());
}

TEST(RulesNameNoAsset, BoardAndPlaySources) {
    int files = 0;
    for (const char* folder : {"board", "play"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(KELVO_CLASSES_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") {
                continue;
            }
            ++files;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            for (const std::string& mention : assetMentions(text.str())) {
                ADD_FAILURE() << entry.path().string() << ":" << mention;
            }
        }
    }
    EXPECT_GT(files, 10);  // the folders were found
}
