// Helpers of the level play tests: open a level in-process, let it settle, find nodes, tap them, swap candies.
#include "LevelHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sprig/Director.h"
#include "sprig/Settings.h"

namespace levelplay_test {

// Gives the tests their steps for driving a level and reading its state. A test opens a level,
// taps nodes found in a dump or swipes between cells, and lets the board settle before it compares
// the result. Node taps aim at the box recorded in the dump, while cell positions come from the
// layer's own tile points. Opening gives null when the scene's first child is not a level layer,
// and it does not report a board that failed to settle in time.
kelvo::GameLayer* openLevel(InProcess& engine, int level) {
    sprig::Scene* scene = kelvo::GameLayer::scene(level);
    engine.run(scene);
    auto* layer = scene->getChildrenCount() > 0 ? dynamic_cast<kelvo::GameLayer*>(scene->getChildren()[0]) : nullptr;
    if (layer != nullptr) settle(engine, layer);
    return layer;
}

bool settle(InProcess& engine, kelvo::GameLayer* layer, double limit) {
    // An input just given may not have started its effects yet, and the board would look still too
    // early, so two frames run first.
    engine.frames(2);
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
        // Still means no effect, no running chain and no action on the layer itself, all at the
        // same moment. The default limit of 30 s allows 1800 such checks.
        if (!layer->isInEffect() && layer->getRunningChains() == 0 && layer->getNumberOfRunningActions() == 0)
            return true;
        engine.frames(1);
    }
    return false;
}

std::vector<const Json*> particles(const Json& node, const std::string& file) {
    return findAll(node, [&](const Json& n) {
        if (kelvo::test::text(n, "class") != "ParticleSystem") return false;
        const std::string dumped = n.dump();
        // The search covers the node's whole dumped text, so the file matches in whichever field
        // names it.
        return dumped.find(file) != std::string::npos;
    });
}

void tapNode(InProcess& engine, const Json& node) {
    const auto& b = node["bbox"];
    // The box is x, y, width, height: 100, 200, 40, 20 is tapped at 120, 210.
    engine.tap(b[0].get<float>() + b[2].get<float>() / 2, b[1].get<float>() + b[3].get<float>() / 2);
}

// A found button is a reference into `dialog`, so with a temporary dump it has to be used or
// copied within the same statement.
const Json& buttonWith(const Json& dialog, const std::string& picture) {
    // Static, so the reference stays valid after the call when nothing was found.
    static const Json none;
    const Json* n = find(dialog, [&](const Json& c) {
        return c["class"] == "MenuItemImage" && c.dump().find(picture) != std::string::npos;
    });
    return n != nullptr ? *n : none;
}

void tapHudItem(InProcess& engine, kelvo::GameLayer* layer, int tag) {
    // Kept in a variable because the menu and the item found below point into it.
    const Json dump = InProcess::dump(layer);
    const Json* menu = childByTag(dump, 50);
    // A failed ASSERT leaves only this function, and the calling test runs on.
    ASSERT_NE(menu, nullptr);
    const Json* item = childByTag(*menu, tag);
    ASSERT_NE(item, nullptr) << tag;
    tapNode(engine, *item);
}

bool findValidSwap(const kelvo::GameLayer* layer, kelvo::TilePostion& a, kelvo::TilePostion& b) {
    const kelvo::board::Board& board = layer->getBoard();
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            const kelvo::TilePostion p{x, y};
            // Trying only the neighbours at x + 1 and y + 1 covers each pair once.
            const kelvo::TilePostion ns[2] = {{x + 1, y}, {x, y + 1}};
            for (kelvo::TilePostion q : ns) {
                if (q.x > 8 || q.y > 8) continue;
                const int gp = board.candy[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                const int gq = board.candy[static_cast<std::size_t>(q.x)][static_cast<std::size_t>(q.y)];
                if (gp <= 0 || gq <= 0) continue;
                if (gp == 28 || gq == 28) continue;  // keep to plain swaps: their scores are 60 per candy
                // The swap is made on a copy, so the layer's board stays as it is. It counts when
                // either of the two cells passes the check.
                kelvo::board::Grid trial = board.candy;
                std::swap(trial[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)],
                          trial[static_cast<std::size_t>(q.x)][static_cast<std::size_t>(q.y)]);
                if (kelvo::board::checkIsCanMove(p, trial) || kelvo::board::checkIsCanMove(q, trial)) {
                    a = p;
                    b = q;
                    return true;
                }
            }
        }
    return false;
}

bool nextSwap(InProcess& engine, kelvo::GameLayer* layer, kelvo::TilePostion& a, kelvo::TilePostion& b) {
    for (int i = 0; i < 20; ++i) {
        // The board is not searched during an effect, when its candies may still change.
        if (!layer->isInEffect() && findValidSwap(layer, a, b)) return true;
        engine.wait(0.5);
    }
    return false;
}

bool playOneMove(InProcess& engine, kelvo::GameLayer* layer) {
    kelvo::TilePostion a, b;
    if (!nextSwap(engine, layer, a, b)) return false;
    swipe(engine, layer, a, b);
    return settle(engine, layer);
}

sprig::Vec2 cellCentre(const kelvo::GameLayer* layer, kelvo::TilePostion c) {
    const sprig::Size v = sprig::Director::getInstance().getVisibleSize();
    const sprig::Vec2 corner = layer->getTilePoint(c.x, c.y);
    // The tile point is a corner of the cell, and half a cell is 25 design points scaled to the
    // visible size: at 720 x 1280 that adds 37.5 and 40.
    return {corner.x + 25 * v.width / 480, corner.y + 25 * v.height / 800};
}

void swipe(InProcess& engine, const kelvo::GameLayer* layer, kelvo::TilePostion a, kelvo::TilePostion b) {
    sprig::Director& d = sprig::Director::getInstance();
    const sprig::Vec2 pa = cellCentre(layer, a);
    const sprig::Vec2 pb = cellCentre(layer, b);
    // One touch id and a frame after each phase make this a single finger going down, moving and
    // lifting. The move jumps straight to b.
    d.queueTouch(sprig::TouchPhase::Began, 1, pa);
    engine.frames(1);
    d.queueTouch(sprig::TouchPhase::Moved, 1, pb);
    engine.frames(1);
    d.queueTouch(sprig::TouchPhase::Ended, 1, pb);
    engine.frames(1);
}

int stored(const std::string& key, int fallback) { return sprig::settings().getInt(key, fallback); }

}  // namespace levelplay_test
