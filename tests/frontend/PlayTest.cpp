// From launch to a passed level 1 and back: the daily reward, the title, the map, six real swaps, the passed
// dialog's next button, and the world map showing level 1's stars and level 2's icon, with the store to match.
#include "Helpers.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

using namespace fe;

namespace {

struct Swap {
    int x1, y1, x2, y2;
};

int colourAt(const Json& candies, int x, int y) {
    if (x < 0 || y < 0 || x > 8 || y > 8) return -1;
    const int gid = integer(candies[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]);
    return gid <= 0 ? -1 : gid % 6;
}

// A swap of two neighbours that lines up three of one colour through one of the two cells.
std::optional<Swap> findSwap(const Json& board) {
    const Json& cells = board["cells"];
    std::vector<std::vector<int>> c(9, std::vector<int>(9, -1));
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            if (integer(cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]) != 0)
                c[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = colourAt(board["candies"], x, y);
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x > 8 || y > 8 ? -1 : c[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    };
    auto runThrough = [&](int x, int y) {
        const int k = at(x, y);
        if (k < 0) return false;
        int h = 1, v = 1;
        for (int i = x - 1; at(i, y) == k; --i) ++h;
        for (int i = x + 1; at(i, y) == k; ++i) ++h;
        for (int j = y - 1; at(x, j) == k; --j) ++v;
        for (int j = y + 1; at(x, j) == k; ++j) ++v;
        return h >= 3 || v >= 3;
    };
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                const int x2 = x + dx, y2 = y + dy;
                if (at(x, y) < 0 || at(x2, y2) < 0) continue;
                std::swap(c[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)],
                          c[static_cast<std::size_t>(x2)][static_cast<std::size_t>(y2)]);
                const bool ok = runThrough(x, y) || runThrough(x2, y2);
                std::swap(c[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)],
                          c[static_cast<std::size_t>(x2)][static_cast<std::size_t>(y2)]);
                if (ok) return Swap{x, y, x2, y2};
            }
    return std::nullopt;
}

// The centre of cell (x, y) on the screen, from where the level layer put its cell pictures.
std::pair<float, float> cellCentre(const Json& level, int x, int y) {
    const Json& board = level["board"];
    float minX = 1e9f, maxY = -1e9f, size = 50;
    for (const Json& n : level["children"])
        if (integer(n["z"]) == 1 && str(n["class"]) == "Sprite") {
            minX = std::min(minX, static_cast<float>(num(n["bbox"][0])));
            maxY = std::max(maxY, static_cast<float>(num(n["bbox"][1])));
            size = static_cast<float>(num(n["bbox"][2]));
        }
    int firstCol = 9, firstRow = 9;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            if (integer(board["cells"][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) != 0) {
                firstCol = std::min(firstCol, i);
                firstRow = std::min(firstRow, j);
            }
    return {minX + size * static_cast<float>(x - firstCol) + size / 2,
            maxY - size * static_cast<float>(y - firstRow) + size / 2};
}

}  // namespace

TEST(Play, FromLaunchThroughLevelOnePassedAndBackToTheMap) {
    Device d;
    // Launch on a fresh install: the reward closes itself after 2 s; then the title, the map and level 1.
    std::string script = "wait 2.5\n" + toMap() + "tap 135 207\nwait 0.5\n" + tap(at::startStart) + "wait 3\n";
    bool passed = false;
    for (int step = 0, move = 0; step < 60 && !passed; ++step) {
        ScriptResult r = d.run(script + "dump\nquit\n");
        // Every replay starts from a fresh install.
        for (const auto& e : std::filesystem::directory_iterator(d.dataDir()))
            if (e.path().extension() != ".in" && e.path().extension() != ".out" && e.path().extension() != ".err")
                std::filesystem::remove_all(e.path());
        ASSERT_EQ(r.status, 0) << r.err;
        const Json* level = byClass(r.lastDump(), "GameLayer");
        ASSERT_NE(level, nullptr) << "move " << move;
        if (integer((*level)["board"]["moves"]) <= 0) {
            passed = true;
            break;
        }
        if (flag((*level)["board"]["busy"])) {  // the board still clears: look again a second later
            script += "wait 1\n";
            continue;
        }
        ++move;
        auto swap = findSwap((*level)["board"]);
        ASSERT_TRUE(swap) << "no swap found at move " << move;
        auto [ax, ay] = cellCentre(*level, swap->x1, swap->y1);
        auto [bx, by] = cellCentre(*level, swap->x2, swap->y2);
        script += "down " + std::to_string(ax) + " " + std::to_string(ay) + "\nmove " + std::to_string(bx) + " " +
                  std::to_string(by) + "\nup " + std::to_string(bx) + " " + std::to_string(by) + "\nwait 2\n";
    }
    ASSERT_TRUE(passed);
    // The last cascade ends, the banner runs 1.44 s, and the passed dialog drops in: look until it is there.
    for (int i = 0; i < 20; ++i) {
        ScriptResult r = d.run(script + "dump\nquit\n");
        for (const auto& e : std::filesystem::directory_iterator(d.dataDir()))
            if (e.path().extension() != ".in" && e.path().extension() != ".out" && e.path().extension() != ".err")
                std::filesystem::remove_all(e.path());
        if (shows(r.lastDump(), "GamePassOKLayer")) break;
        script += "wait 1\n";
    }
    // At rest, its next button (340, 170) leads back to the world map.
    ScriptResult r = d.run(script + "wait 1\ndump\ntap 340 170\nwait 0.2\ndump\nget finishedLevel\nget curLevel\n"
                                    "get levelStar1\nget levelScore1\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = r.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(shows(dumps[0], "GamePassOKLayer"));
    const Json* map = byClass(dumps[1], "MapSprite");
    ASSERT_NE(map, nullptr);
    auto g = r.gets();
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(asInt(g[0]), 1);
    EXPECT_EQ(asInt(g[1]), 1);
    const int stars = asInt(g[2]);
    EXPECT_GE(stars, 1);
    EXPECT_GE(asInt(g[3]), 300);
    auto icons = findAll(*map, [](const Json& n) { return str(n["class"]) == "MenuItemImage"; });
    ASSERT_EQ(icons.size(), 2u) << "level 2's icon is there";
    EXPECT_EQ(integer((*icons[1])["tag"]), 2);
    EXPECT_EQ(withTexture(*map, "images/x" + std::to_string(stars) + ".png").size(), 1u) << "level 1's stars";
}
