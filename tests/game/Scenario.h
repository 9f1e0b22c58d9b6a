// Scenario: the board tests' script pieces (frames, cells, slides) and their reading of the level layer in a dump;
// scripts run through the shared runner on the test maps with a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Script.h"

namespace kelvo::testing {

using nlohmann::json;

constexpr int kFps = 60;
constexpr double kT = 0.24;  // the board's step time

// "wait" for exactly n frames of game time.
inline std::string frames(long n) {
    std::ostringstream out;
    out.precision(17);
    out << "wait " << static_cast<double>(n) / kFps << "\n";
    return out.str();
}

// Frames from a moment until the first frame at or after `seconds` later.
inline long framesUntil(double seconds) {
    const double f = seconds * kFps;
    const long whole = static_cast<long>(f);
    return (f - static_cast<double>(whole) > 1e-6) ? whole + 1 : whole;
}

// The centre of cell (x, y) of a full 9 x 9 board on the 480 x 800 screen.
inline std::string at(int x, int y) { return std::to_string(40 + 50 * x) + " " + std::to_string(600 - 50 * y); }

// A finger sliding from one cell onto another.
inline std::string slide(int x0, int y0, int x1, int y1) {
    return "down " + at(x0, y0) + "\nmove " + at(x1, y1) + "\nup " + at(x1, y1) + "\n";
}

using kelvo::test::ScriptResult;

// Runs a script against the test maps (tests/game/fixtures/maps) from a fresh data directory.
inline ScriptResult runScript(const std::string& script, const std::string& clock = "2026-01-01T12:00:00",
                              const std::string& assets = std::string(KELVO_FIXTURES_DIR) + "/maps") {
    kelvo::test::ScriptOptions options;
    options.clock = clock;
    options.assets = assets;
    return kelvo::test::runScript(script, options);
}

using kelvo::test::boardOf;

// The level layer's node in a scene, or null.
inline const json* findLayer(const json& node) { return kelvo::test::levelLayer(node); }

inline int candyAt(const json& board, int x, int y) {
    return board.at("candies").at(static_cast<std::size_t>(x)).at(static_cast<std::size_t>(y)).get<int>();
}

// The layer's sprites whose picture is `texture` (or starts with it, when prefix is set).
inline std::vector<json> spritesWith(const json& dump, const std::string& texture, bool prefix = false) {
    std::vector<json> out;
    const json* layer = findLayer(dump.at("scene"));
    if (layer == nullptr) {
        return out;
    }
    for (const json& child : layer->at("children")) {
        const json& t = child.at("texture");
        if (child.at("class") == "Sprite" && t.is_string()) {
            const std::string s = t.get<std::string>();
            if (prefix ? s.rfind(texture, 0) == 0 : s == texture) {
                out.push_back(child);
            }
        }
    }
    return out;
}

inline std::size_t childrenOfClass(const json& dump, const std::string& cls) {
    const json* layer = findLayer(dump.at("scene"));
    std::size_t n = 0;
    for (const json& child : layer ? layer->at("children") : json::array()) {
        n += child.at("class") == cls ? 1 : 0;
    }
    return n;
}

// Every playable cell of a full 9 x 9 board that holds a candy shows exactly one candy sprite (an emptied cell
// none), and its picture is the one the GID at that cell asks for (the colour bomb's own picture, else the sheet cell of the GID).
inline void expectSpritesMatchGrid(const json& dump) {
    const json board = boardOf(dump);
    std::vector<std::vector<int>> seen(9, std::vector<int>(9, 0));
    auto check = [&](const json& sprite, bool bomb) {
        const int x = (static_cast<int>(sprite.at("x").get<double>()) - 15) / 50;
        const int y = 8 - (static_cast<int>(sprite.at("y").get<double>()) - 175) / 50;
        ASSERT_TRUE(x >= 0 && x < 9 && y >= 0 && y < 9) << sprite.dump();
        ++seen[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        const int gid = candyAt(board, x, y);
        if (bomb) {
            EXPECT_EQ(gid, 28) << "colour bomb picture over GID " << gid << " at " << x << "," << y;
        } else {
            ASSERT_TRUE(gid >= 29 && gid <= 52) << "GID " << gid << " at " << x << "," << y;
            const json& rect = sprite.at("rect");
            EXPECT_EQ(rect.at(0).get<double>(), ((gid - 29) % 6) * 50.0) << x << "," << y;
            EXPECT_EQ(rect.at(1).get<double>(), ((gid - 29) / 6) * 50.0) << x << "," << y;
        }
    };
    for (const json& s : spritesWith(dump, "map/candy.png")) {
        check(s, false);
    }
    for (const json& s : spritesWith(dump, "map/candy_bomb.png")) {
        check(s, true);
    }
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            const bool filled =
                board.at("cells").at(static_cast<std::size_t>(x)).at(static_cast<std::size_t>(y)) == 1 &&
                candyAt(board, x, y) != -1;
            EXPECT_EQ(seen[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)], filled ? 1 : 0)
                << "candy sprites at " << x << "," << y;
        }
    }
}

}  // namespace kelvo::testing
