// The node tree as JSON for the headless runner's dump.
#include "sprig/Dump.h"

#include <cmath>

#include "sprig/Audio.h"
#include "sprig/Director.h"
#include "sprig/Log.h"
#include "sprig/Node.h"
#include "sprig/Platform.h"
#include "sprig/Texture.h"

namespace sprig {

namespace {
// A rectangle becomes a bare array in the order x, y, width, height, so 10 by 20 at the origin is
// [0,0,10,20].
void writeRect(JsonWriter& out, const Rect& r) {
    out.beginArray().value(r.x).value(r.y).value(r.width).value(r.height).endArray();
}
}  // namespace

// Writes one node as an object and recurses into its children, nesting them in getChildren()
// order. Texture, rect and text are written as null when the node has none, so a reader can count
// on those keys being present.
void writeNode(JsonWriter& out, const Node& node) {
    out.beginObject();
    out.field("class", node.className());
    out.field("tag", node.getTag());
    out.field("z", node.getZOrder());
    out.field("x", node.getPositionX());
    out.field("y", node.getPositionY());
    out.field("ax", node.getAnchorPoint().x);
    out.field("ay", node.getAnchorPoint().y);
    out.field("scale_x", node.getScaleX());
    out.field("scale_y", node.getScaleY());
    out.field("w", node.getContentSize().width);
    out.field("h", node.getContentSize().height);
    out.key("bbox");
    writeRect(out, node.worldBoundingBox());
    out.field("visible", node.isVisible());
    out.field("opacity", node.getOpacity());
    if (const Texture* t = node.dumpTexture()) {
        out.field("texture", t->getPath());
    } else {
        out.nullField("texture");
    }
    if (auto r = node.dumpRect()) {
        out.key("rect");
        writeRect(out, *r);
    } else {
        out.nullField("rect");
    }
    if (auto text = node.dumpText()) {
        out.field("text", *text);
    } else {
        out.nullField("text");
    }
    // Called while the object is still open, so a node type can add its own fields between the
    // common ones and the children.
    node.describe(out);
    out.key("children").beginArray();
    for (const Node* child : node.getChildren()) writeNode(out, *child);
    out.endArray();
    out.endObject();
}

// Taking a dump changes state: the effects list is emptied as it is written, so a second dump
// straight after shows no effects, while the music entry stays. Call it once for each point to be
// observed.
std::string stateDump() {
    Director& d = Director::getInstance();
    JsonWriter out;
    out.beginObject();
    // Game time to the microsecond: exact frame counts read better than 0.016666666666666666.
    out.field("t", std::round(clock().gameTime() * 1e6) / 1e6);
    out.field("frame", d.getTotalFrames());
    out.key("scene");
    // There is no running scene before the first runWithScene() or after reset(); the key is then
    // null.
    if (d.getRunningScene()) {
        writeNode(out, *d.getRunningScene());
    } else {
        out.null();
    }
    AudioEngine& sound = audio();
    out.key("audio").beginObject();
    // This reports what the game asked for, taken from the engine's record, not what the device is
    // sounding.
    if (sound.record().music) {
        out.field("music", *sound.record().music);
    } else {
        out.nullField("music");
    }
    out.field("music_paused", sound.record().musicPaused);
    out.key("effects").beginArray();
    // The returned vector lives until the loop ends, so iterating over the call's result directly
    // is valid.
    for (const std::string& effect : sound.takeEffects()) out.value(effect);
    out.endArray().endObject();
    out.key("log").beginArray();
    for (const std::string& line : takeLogLines()) out.value(line);
    out.endArray();
    out.endObject();
    return out.str();
}

}  // namespace sprig
