// The level layer builds each of the 100 boards exactly as its map says: playable cells, holes, pre-placed candies.
// A candy is known by its tile, not by the number an editor gave it, so pre-placed candies are compared with what
// the map reader makes of them; a map saved again by Tiled, which renumbers its tile sets, still passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "level/GameLayer.h"
#include "level/LevelMapInput.h"
#include "InProcess.h"
#include "sprig/TmxMap.h"

namespace {

TEST(GameReadsLevels, EveryBoardIsBuiltAsItsMapSays) {
    const auto data = std::filesystem::path(testing::TempDir()) / "kelvo_game_reads_levels";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    kelvo::test::InProcess engine({480, 800}, data.string());  // a fresh store: no pre-level boosters held
    for (int level = 1; level <= 100; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto map = sprig::TmxMap::load("map/" + std::to_string(level) + ".tmx");
        ASSERT_TRUE(map.has_value());
        const sprig::TmxLayer* title = map->layer("title");
        ASSERT_NE(title, nullptr);
        kelvo::LevelSetup setup;
        kelvo::readLevelMap("map/" + std::to_string(level) + ".tmx", setup,
                            [](const std::string& why) { ADD_FAILURE() << why; });
        ASSERT_TRUE(setup.mapBoard.has_value());

        sprig::Scene* scene = kelvo::GameLayer::scene(level);
        // Read the board as built, before the first frame lets the cascade loop touch it.
        const kelvo::test::Json dump = kelvo::test::InProcess::dump(scene);
        const kelvo::test::Json& board = kelvo::test::boardOf(dump);
        ASSERT_FALSE(board.is_null()) << "no level layer was built";
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                const bool playable = x < title->width() && y < title->height() && title->gidAt(x, y) != 0;
                const int cell = board["cells"][x][y];
                const int gid = board["candies"][x][y];
                ASSERT_EQ(cell, playable ? 1 : 0) << "cell (" << x << ", " << y << ")";
                const int placed = playable ? setup.mapBoard->candy[x][y] : 0;
                if (!playable) {
                    EXPECT_EQ(gid, 0) << "a hole holds a candy at (" << x << ", " << y << ")";
                } else if (placed != 0) {
                    EXPECT_EQ(gid, placed) << "pre-placed candy at (" << x << ", " << y << ")";
                } else {
                    EXPECT_TRUE(gid >= 29 && gid <= 34) << "random plain candy at (" << x << ", " << y << "): " << gid;
                }
            }
        }
        engine.run(scene);
        engine.frames(1);
    }
}

}  // namespace
