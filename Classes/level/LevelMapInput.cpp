// LevelMapInput: a level's setup from the level table and its map file, through the one map reader.
#include "level/LevelMapInput.h"

#include "level/LevelMapReader.h"
#include "rules/LevelTable.h"

#include "sprig/FileUtils.h"
#include "sprig/TmxMap.h"

#include <string_view>

namespace kelvo {
namespace {

// Puts the board the map gives into the setup (none without a usable map) and tells each of its problems.
void fromMap(const sprig::TmxMap* map, LevelSetup& setup, const std::function<void(const std::string&)>& warn) {
    setup.mapBoard.reset();
    const LevelMapBoard read = map ? readLevelMap(*map, setup.firstGid) : LevelMapBoard{};
    for (const std::string& problem : read.problems) {
        warn(problem);
    }
    if (!read.read) {
        warn("the level is played on a full 9x9 board of random candies");
        return;
    }
    setup.mapBoard = read.board;
}

}  // namespace

void readLevelMap(const std::string& path, LevelSetup& setup, const std::function<void(const std::string&)>& warn) {
    const std::optional<sprig::TmxMap> map = sprig::TmxMap::load(path);
    fromMap(map ? &*map : nullptr, setup, warn);
}

void readLevelMapFile(const std::string& file, LevelSetup& setup, const std::function<void(const std::string&)>& warn) {
    std::string error;
    const auto bytes = sprig::readRegularFile(file, sprig::maxFileBytes(sprig::FileKind::Map), error);
    const std::optional<sprig::TmxMap> map =
        bytes
            ? sprig::TmxMap::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error)
            : std::nullopt;
    if (!map) {
        warn(error);
    }
    fromMap(map ? &*map : nullptr, setup, warn);
}

LevelSetup tableSetup(int level, long seed) {
    LevelSetup setup;
    setup.level = level;
    setup.moves = LevelTable::moveBudget(level);
    setup.levelMode = LevelTable::levelMode(level);
    setup.firstGid = LevelTable::firstCandyGid(level);
    setup.targets = LevelTable::targetScores(level);
    setup.seed = seed;
    return setup;
}

}  // namespace kelvo
