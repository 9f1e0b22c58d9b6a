// Writing the node tree as JSON, the way the headless runner's dump shows it.
#pragma once

#include "sprig/Json.h"

namespace sprig {

class Node;

// {"class", "tag", "z", "x", "y", "ax", "ay", "scale_x", "scale_y", "w", "h", "bbox": [x, y, w, h] in world
// points, "visible", "opacity", "texture", "rect", "text", the node's own fields, "children": [...]}.
void writeNode(JsonWriter& out, const Node& node);

}  // namespace sprig
