// What the page's tests ask the running game: the scene and sound as the script runner's dump shows them, one node's
// own fields, and a stored setting. Called from the page's script between frames.
#include <emscripten.h>

#include <cmath>
#include <string>
#include <variant>

#include "sprig/Audio.h"
#include "sprig/Director.h"
#include "sprig/Dump.h"
#include "sprig/Json.h"
#include "sprig/Log.h"
#include "sprig/Node.h"
#include "sprig/Platform.h"
#include "sprig/Settings.h"

namespace {
std::string gAnswer;  // kept until the next call, so the script can read it
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* kelvo_web_dump() {
    gAnswer = sprig::stateDump();
    return gAnswer.c_str();
}

namespace {
// The own fields (no children, no layout) of the first node, depth first, that writes a field named `key`.
bool findFields(const sprig::Node& node, const std::string& key, std::string& found) {
    sprig::JsonWriter out;
    out.beginObject();
    node.describe(out);
    out.endObject();
    if (out.str().find(sprig::JsonWriter::quote(key) + ":") != std::string::npos) {
        found = out.str();
        return true;
    }
    for (const sprig::Node* child : node.getChildren()) {
        if (findFields(*child, key, found)) return true;
    }
    return false;
}
}  // namespace

// What one node tells of itself ({"board": {...}} for the level's layer), or null: a probe cheap enough to ask
// while a bench counts frames, where a whole dump of the scene would cost one.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kelvo_web_fields(const char* key) {
    const sprig::Node* scene = sprig::Director::getInstance().getRunningScene();
    if (scene == nullptr || !findFields(*scene, key, gAnswer)) gAnswer = "null";
    return gAnswer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* kelvo_web_get(const char* key) {
    sprig::JsonWriter out;
    out.beginObject().field("key", key).key("value");
    if (auto v = sprig::settings().lookup(key)) {
        std::visit([&](const auto& x) { out.value(x); }, *v);
    } else {
        out.null();
    }
    out.endObject();
    gAnswer = out.str();
    return gAnswer.c_str();
}

// Game time in seconds and frames run, for tests that wait on the game's own clock.
extern "C" EMSCRIPTEN_KEEPALIVE double kelvo_web_game_time() { return sprig::clock().gameTime(); }
extern "C" EMSCRIPTEN_KEEPALIVE double kelvo_web_frames() {
    return static_cast<double>(sprig::Director::getInstance().getTotalFrames());
}
