// Helpers of the level play tests: open a level in-process, let it settle, find nodes, tap them, swap candies.
#pragma once

#include "level/GameLayer.h"
#include "InProcess.h"
#include "Script.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace levelplay_test {

using Json = nlohmann::json;
using kelvo::test::InProcess;

// Opens the level layer of `level` as the running scene and runs its start until the board is still.
kelvo::GameLayer* openLevel(InProcess& engine, int level);
// Runs frames until the board is still (no chain running); false after `limit` seconds.
bool settle(InProcess& engine, kelvo::GameLayer* layer, double limit = 30.0);

// Depth-first search of a dump: the shared tree queries.
using kelvo::test::byClass;
using kelvo::test::byText;
using kelvo::test::byTexture;
using kelvo::test::childByTag;
using kelvo::test::findAll;
inline const Json* find(const Json& node, const std::function<bool(const Json&)>& pred) {
    return kelvo::test::findFirst(node, pred);
}
// The first image menu item under `dialog` showing this picture; a null Json when there is none.
const Json& buttonWith(const Json& dialog, const std::string& picture);
std::vector<const Json*> particles(const Json& node, const std::string& file);

// Taps the centre of a dumped node's bounding box.
void tapNode(InProcess& engine, const Json& node);
// Taps the HUD menu item with this tag.
void tapHudItem(InProcess& engine, kelvo::GameLayer* layer, int tag);
// The first swap of two neighbours that the level would carry out, or false.
bool findValidSwap(const kelvo::GameLayer* layer, kelvo::TilePostion& a, kelvo::TilePostion& b);
// Waits (up to 10 s, for a reshuffle of a board without moves) for a swap the level would carry out.
bool nextSwap(InProcess& engine, kelvo::GameLayer* layer, kelvo::TilePostion& a, kelvo::TilePostion& b);
// Plays one valid swap and lets the board settle; false when none came.
bool playOneMove(InProcess& engine, kelvo::GameLayer* layer);
// Slides a finger from cell a to cell b.
void swipe(InProcess& engine, const kelvo::GameLayer* layer, kelvo::TilePostion a, kelvo::TilePostion b);
// The centre of a cell in points.
sprig::Vec2 cellCentre(const kelvo::GameLayer* layer, kelvo::TilePostion c);

// The stored value of an int key.
int stored(const std::string& key, int fallback = 0);

}  // namespace levelplay_test
