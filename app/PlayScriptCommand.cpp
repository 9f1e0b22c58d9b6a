// The script command `play`: the running level's play as one JSON line: its state now and the events its rules
// reported since the last `play` (or since it opened), without the scene, so a record of play pins no layout.
#include "level/GameLayer.h"
#include "play/PlayRecord.h"
#include "ScriptRunner.h"

#include "sprig/Director.h"
#include "sprig/Json.h"

namespace kelvo {
namespace {

GameLayer* findLevelLayer(sprig::Node* node) {
    if (node == nullptr) return nullptr;
    if (auto* layer = dynamic_cast<GameLayer*>(node)) return layer;
    for (sprig::Node* child : node->getChildren()) {
        if (GameLayer* found = findLevelLayer(child)) return found;
    }
    return nullptr;
}

void writeGrid(sprig::JsonWriter& out, const board::Grid& g) {
    out.beginArray();
    for (const auto& column : g) {
        out.beginArray();
        for (int v : column) out.value(v);
        out.endArray();
    }
    out.endArray();
}

const RegisterScriptCommand cmdPlay("play", "play", [](ScriptRunner& r, const auto& args, const auto&, auto& e) {
    if (!args.empty()) {
        e = "play takes no arguments";
        return ScriptStatus::BadCommand;
    }
    sprig::JsonWriter out;
    out.beginObject();
    GameLayer* layer = findLevelLayer(sprig::Director::getInstance().getRunningScene());
    if (layer == nullptr) {  // a level layer in the scene has its play: it is added only once built
        out.nullField("level");
        out.key("events").beginArray().endArray();
    } else {
        const LevelPlay& p = layer->play();
        out.field("level", layer->getLevel());
        out.field("moves", p.movesLeft());
        out.field("score", p.score());
        out.field("busy", p.busy());
        out.field("chains", p.runningChains());
        out.field("no_move_notice", p.noMoveNotice());
        out.field("level_over", p.levelOver());
        if (const std::optional<int> stars = p.outcome()) {
            out.field("stars", *stars);
        } else {
            out.nullField("stars");
        }
        out.field("selected_item", p.selectedItem());
        out.key("cells");
        writeGrid(out, p.board().cell);
        out.key("candies");
        writeGrid(out, p.board().candy);
        out.key("events").beginArray();
        for (const std::string& text : layer->eventLog().take()) out.value(text);
        out.endArray();
    }
    out.endObject();
    r.answer(out.str());
    return ScriptStatus::Continue;
});

}  // namespace
}  // namespace kelvo
