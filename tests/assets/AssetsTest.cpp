// Every picture, effect, sound and map the game can ask for is present in both languages; effects are short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sstream>
#include <string>
#include <vector>

#include "sprig/ParticleEmitter.h"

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

// True when `path` is `pattern` with each "%d" standing for one or more digits.
bool matchesPattern(std::string_view path, std::string_view pattern) {
    if (pattern.empty()) return path.empty();
    if (pattern.substr(0, 2) == "%d") {
        std::size_t digits = 0;
        while (digits < path.size() && std::isdigit(static_cast<unsigned char>(path[digits]))) ++digits;
        for (std::size_t n = 1; n <= digits; ++n) {
            if (matchesPattern(path.substr(n), pattern.substr(2))) return true;
        }
        return false;
    }
    return !path.empty() && path[0] == pattern[0] && matchesPattern(path.substr(1), pattern.substr(1));
}

// The complete resource paths written as string literals in a source text: "images/...", "effects/...",
// "sounds/..." or "map/..." ending in a file type the game loads.
std::vector<std::string> resourceLiterals(const std::string& text) {
    static const char* const kFolders[] = {"\"images/", "\"effects/", "\"sounds/", "\"map/"};
    static const char* const kTypes[] = {".png", ".jpg", ".plist", ".mp3", ".tmx"};
    std::vector<std::string> found;
    for (const char* folder : kFolders) {
        for (auto at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1)) {
            const auto close = text.find('"', at + 1);
            if (close == std::string::npos) break;
            const std::string path = text.substr(at + 1, close - at - 1);
            for (const char* type : kTypes) {
                const std::string_view t(type);
                if (path.size() > t.size() && path.compare(path.size() - t.size(), t.size(), t) == 0) {
                    found.push_back(path);
                }
            }
        }
    }
    return found;
}

// Every complete resource path written in the game's code (a "%d" standing for a number) must be in the manifest,
// so a picture, effect or sound that new code starts asking for cannot go unchecked.
TEST(AssetManifest, EveryResourcePathInTheGameCodeIsListed) {
    std::vector<std::string> listed;
    for (const auto& e : readManifest()) listed.push_back(e.path);
    int found = 0;
    std::vector<std::string> unlisted;
    for (const auto& entry : fs::recursive_directory_iterator(KELVO_TEST_GAME_SOURCES)) {
        if (!entry.is_regular_file()) continue;
        for (const auto& path : resourceLiterals(readText(entry.path()))) {
            const bool ok = std::any_of(listed.begin(), listed.end(),
                                        [&](const std::string& p) { return matchesPattern(p, path); });
            if (!ok) unlisted.push_back(path + " (" + entry.path().filename().string() + ")");
            ++found;
        }
    }
    EXPECT_GT(found, 20) << "no resource paths found in " << KELVO_TEST_GAME_SOURCES;
    EXPECT_TRUE(unlisted.empty()) << "resource paths the game asks for that the manifest lacks:\n" << joined(unlisted);
}

// The emission time the game gives each effect when it starts one (the file's own duration is tried as well).
double gameEmissionTime(const std::string& path) {
    const struct {
        const char* prefix;
        double seconds;
    } uses[] = {
        {"effects/candy_clean_normal_", 0.18},
        {"effects/candy_clean_singlebomb_", 0.01},
        {"effects/candy_clean_allbomb_", 0.3},
        {"effects/candy_clean_xLine_", 0.15},
        {"effects/candy_clean_yLine_", 0.15},
        {"effects/huoquxingxing", 0.2},
        {"effects/jiaohuan", 0.5},
    };
    for (const auto& u : uses) {
        if (path.rfind(u.prefix, 0) == 0) return u.seconds;
    }
    return -1;
}

struct Simulated {
    std::size_t mostAlive = 0;
    double finishedAfter = -1;  // seconds of game time, -1 when still running at the end
};

Simulated simulate(const sprig::ParticleConfig& config, double emission, double seconds) {
    sprig::ParticleEmitter emitter(config, 7);
    if (emission >= 0) emitter.setDuration(static_cast<float>(emission));
    Simulated result;
    const int frames = static_cast<int>(seconds * 60);
    for (int frame = 1; frame <= frames; ++frame) {
        emitter.update(1.0f / 60);
        result.mostAlive = std::max(result.mostAlive, emitter.particles().size());
        if (emitter.isFinished()) {
            result.finishedAfter = frame / 60.0;
            break;
        }
    }
    return result;
}

// Each effect parses, names a texture that exists beside it, shows a burst of particles when the game starts it,
// and (except the looping low-moves warning) has every particle gone within one second, run on the 1/60 s clock.
TEST(AssetEffects, EveryEffectShowsParticlesAndEndsWithinASecond) {
    int checked = 0;
    for (const auto& e : readManifest()) {
        if (e.path.rfind("effects/", 0) != 0) continue;
        SCOPED_TRACE(e.path);
        const fs::path file = fs::path(KELVO_TEST_ASSETS_DIR) / e.path;
        std::string error;
        const auto config = sprig::ParticleConfig::fromDocument(readText(file), error);
        ASSERT_TRUE(config.has_value()) << error;
        EXPECT_TRUE(fs::is_regular_file(file.parent_path() / config->textureFileName)) << config->textureFileName;
        if (e.path == "effects/lastCanMoveCount.plist") {
            EXPECT_EQ(config->duration, -1) << "the low-moves warning stays until the game removes it";
            const Simulated run = simulate(*config, -1, 5.0);
            EXPECT_EQ(run.finishedAfter, -1);
            EXPECT_GE(run.mostAlive, 10u);
        } else {
            for (const double emission : {gameEmissionTime(e.path), static_cast<double>(config->duration)}) {
                SCOPED_TRACE(emission);
                ASSERT_GE(emission, 0);
                const Simulated run = simulate(*config, emission, 3.0);
                EXPECT_GE(run.mostAlive, 4u) << "too faint to see";
                EXPECT_GT(run.finishedAfter, 0);
                EXPECT_LE(run.finishedAfter, 1.0);
            }
        }
        ++checked;
    }
    EXPECT_EQ(checked, 33);
}

}  // namespace
