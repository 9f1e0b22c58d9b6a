// Every picture, effect, sound and map the game can ask for is present in both languages; effects are short.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sprig/PropertyList.h"

namespace fs = std::filesystem;

namespace {

struct ManifestEntry {
    std::string path;
    bool localised = false;
};

// Expands the first {a..b} or {x,y,...} group of a pattern, recursively.
std::vector<std::string> expand(const std::string& pattern) {
    const auto open = pattern.find('{');
    if (open == std::string::npos) return {pattern};
    const auto close = pattern.find('}', open);
    if (close == std::string::npos) return {pattern};
    const std::string head = pattern.substr(0, open), body = pattern.substr(open + 1, close - open - 1),
                      tail = pattern.substr(close + 1);
    std::vector<std::string> choices;
    if (const auto dots = body.find(".."); dots != std::string::npos) {
        for (int i = std::stoi(body.substr(0, dots)); i <= std::stoi(body.substr(dots + 2)); ++i) {
            choices.push_back(std::to_string(i));
        }
    } else {
        std::stringstream list(body);
        for (std::string item; std::getline(list, item, ',');) choices.push_back(item);
    }
    std::vector<std::string> out;
    for (const auto& c : choices) {
        for (auto& rest : expand(head + c + tail)) out.push_back(std::move(rest));
    }
    return out;
}

std::vector<ManifestEntry> readManifest() {
    std::ifstream in(KELVO_TEST_MANIFEST);
    std::vector<ManifestEntry> entries;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string pattern, flag;
        if (!(words >> pattern) || pattern[0] == '#') continue;
        words >> flag;
        for (auto& p : expand(pattern)) entries.push_back({std::move(p), flag == "zh"});
    }
    return entries;
}

// The files a manifest asks for that are missing from an assets folder; a localised picture is also needed under
// the "zh"-prefixed name the game builds for a Chinese device.
std::vector<std::string> missingFiles(const fs::path& assets, const std::vector<ManifestEntry>& entries) {
    std::vector<std::string> missing;
    for (const auto& e : entries) {
        std::vector<std::string> names{e.path};
        if (e.localised) names.push_back("zh" + e.path);
        for (const auto& name : names) {
            std::error_code ec;
            if (!fs::is_regular_file(assets / name, ec) || fs::file_size(assets / name, ec) == 0) {
                missing.push_back(name);
            }
        }
    }
    return missing;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += "  " + s + "\n";
    return out;
}

TEST(AssetManifest, EveryResourceTheGameLoadsExistsInBothLanguages) {
    const auto entries = readManifest();
    ASSERT_GT(entries.size(), 250u) << "the manifest did not load: " << KELVO_TEST_MANIFEST;
    const auto missing = missingFiles(KELVO_TEST_ASSETS_DIR, entries);
    EXPECT_TRUE(missing.empty()) << missing.size() << " resources missing from " << KELVO_TEST_ASSETS_DIR << ":\n"
                                 << joined(missing);
}

TEST(AssetManifest, AnEmptyFolderMissesEveryEntryAndEveryChineseVariant) {
    const auto entries = readManifest();
    std::size_t localised = 0;
    for (const auto& e : entries) localised += e.localised ? 1 : 0;
    EXPECT_GT(localised, 40u);
    const fs::path empty = fs::temp_directory_path() / "kelvo_assets_test_empty";
    fs::create_directories(empty);
    const auto missing = missingFiles(empty, entries);
    EXPECT_EQ(missing.size(), entries.size() + localised);
    EXPECT_NE(std::find(missing.begin(), missing.end(), "zhimages/bt5.png"), missing.end());
    EXPECT_NE(std::find(missing.begin(), missing.end(), "map/100.tmx"), missing.end());
    EXPECT_NE(std::find(missing.begin(), missing.end(), "effects/candy_clean_yLine_5.plist"), missing.end());
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double number(const sprig::PlistValue& dict, const char* key) {
    const auto* v = dict.find(key);
    return v ? v->asDouble(-1000) : -1000;
}

// Each effect parses, names a texture that exists beside it, and (except the looping low-moves warning) has all its
// particles gone within one second of starting; its colours and sizes are in range.
TEST(AssetEffects, EveryEffectParsesHasItsTextureAndEndsWithinASecond) {
    int checked = 0;
    for (const auto& e : readManifest()) {
        if (e.path.rfind("effects/", 0) != 0) continue;
        SCOPED_TRACE(e.path);
        const fs::path file = fs::path(KELVO_TEST_ASSETS_DIR) / e.path;
        std::string error;
        const auto plist = sprig::parsePropertyList(readText(file), error);
        ASSERT_TRUE(plist.has_value()) << error;
        ASSERT_EQ(plist->kind(), sprig::PlistValue::Kind::Dict);
        const auto* texture = plist->find("textureFileName");
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(fs::is_regular_file(file.parent_path() / texture->asString())) << texture->asString();
        EXPECT_GT(number(*plist, "maxParticles"), 0);
        EXPECT_GT(number(*plist, "particleLifespan"), 0);
        const double duration = number(*plist, "duration");
        if (e.path == "effects/lastCanMoveCount.plist") {
            EXPECT_EQ(duration, -1) << "the low-moves warning stays until the game removes it";
        } else {
            EXPECT_GE(duration, 0);
            EXPECT_LT(duration + number(*plist, "particleLifespan") + number(*plist, "particleLifespanVariance"), 1.0);
        }
        for (const char* key : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                                "finishColorAlpha"}) {
            EXPECT_GE(number(*plist, key), 0) << key;
            EXPECT_LE(number(*plist, key), 1) << key;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 33);
}

}  // namespace
