// Writing the node tree as JSON, the way the headless runner's dump shows it.
#pragma once

#include <string>

#include "sprig/Json.h"

namespace sprig {

class Node;

// {"class", "tag", "z", "x", "y", "ax", "ay", "scale_x", "scale_y", "w", "h", "bbox": [x, y, w, h] in world
// points, "visible", "opacity", "texture", "rect", "text", the node's own fields, "children": [...]}.
void writeNode(JsonWriter& out, const Node& node);

// The whole dump as one JSON line: {"t": game time, "frame", "scene": the running scene's tree or null, "audio":
// {"music", "music_paused", "effects" played since the last dump}, "log": lines since the last dump}. It takes the
// effects and log lines it reports, so each appears in one dump.
std::string stateDump();

}  // namespace sprig
