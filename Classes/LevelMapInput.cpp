// LevelMapInput: the map file's "title" and "candy" layers as plain GID grids.
#include "LevelMapInput.h"

#include "LevelTable.h"

#include "sprig/TmxMap.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kelvo {
namespace {

// Turns a level's map into the plain data a board is built from. Both loaders end in the
// readLevelMap that takes a map pointer, with null standing for a map that could not be read, so
// the fallback to a random board is decided in one place. That function copies the layers through
// plainLayer, so the setup keeps no pointer into the parsed map.
LevelMapLayer plainLayer(const sprig::TmxLayer& l)
{
    LevelMapLayer out;
    out.width = l.width();
    out.height = l.height();
    // The board reads no more than the top left 9 x 9 of a layer.
    const int w = std::clamp(out.width, 0, board::kSize);
    const int h = std::clamp(out.height, 0, board::kSize);
    out.gids.assign(static_cast<std::size_t>(board::kSize * board::kSize), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out.gids[static_cast<std::size_t>(y * board::kSize + x)] = static_cast<int>(l.gidAt(x, y));
        }
    }
    return out;
}

} // namespace

void readLevelMap(const sprig::TmxMap* map, LevelSetup& setup, const std::function<void(const std::string&)>& warn)
{
    // Cleared before the early return, so a reused setup cannot keep an earlier map's grids.
    setup.title.reset();
    setup.candy.reset();
    const sprig::TmxLayer* title = map ? map->layer("title") : nullptr;
    if (title == nullptr) {
        if (map) {
            warn("no \"title\" layer");
        }
        warn("the level is played on a full 9x9 board of random candies");
        return;
    }
    setup.title = plainLayer(*title);
    // A missing candy layer gives no warning: setup.candy stays empty and the title grid is still
    // used.
    if (const sprig::TmxLayer* candy = map->layer("candy")) {
        setup.candy = plainLayer(*candy);
    }
}

void readLevelMap(const std::string& path, LevelSetup& setup, const std::function<void(const std::string&)>& warn)
{
    const std::optional<sprig::TmxMap> map = sprig::TmxMap::load(path);
    readLevelMap(map ? &*map : nullptr, setup, warn);
}

void readLevelMapFile(const std::string& file, LevelSetup& setup, const std::function<void(const std::string&)>& warn)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // The stream is tested after reading: a file that did not open skips the parser, leaving error
    // empty, hence the fixed message below.
    const std::optional<sprig::TmxMap> map = in ? sprig::TmxMap::parse(text.str(), error) : std::nullopt;
    if (!map) {
        warn(in ? error : "cannot be read");
    }
    // After a failed read this adds a second warning, about the random board.
    readLevelMap(map ? &*map : nullptr, setup, warn);
}

// Leaves the title and candy grids unset; readLevelMap fills those and touches no other field.
LevelSetup tableSetup(int level, long seed)
{
    LevelSetup setup;
    setup.level = level;
    setup.moves = LevelTable::moveBudget(level);
    setup.levelMode = LevelTable::levelMode(level);
    setup.firstGid = LevelTable::firstCandyGid(level);
    setup.targets = LevelTable::targetScores(level);
    setup.seed = seed;
    return setup;
}

} // namespace kelvo
