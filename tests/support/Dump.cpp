// Queries over dumped node trees: safe lookups, depth-first searches by class, tag, texture and text.
#include "Dump.h"

namespace kelvo::test {

namespace {
// The one null value that failed lookups return by reference. Iterating it gives no elements and
// reading it gives the fallback, so callers such as walk and childByTag need no check of their
// own.
const Json kNull;

// Tests a node before its children, so matches come out parent first. The pointers lead into the
// caller's tree and hold only while that tree lives unchanged.
void walk(const Json& node, const std::function<bool(const Json&)>& pred, std::vector<const Json*>& out) {
    if (!node.is_object()) return;
    if (pred(node)) out.push_back(&node);
    for (const Json& child : field(node, "children")) walk(child, pred, out);
}
}  // namespace

const Json& field(const Json& node, std::string_view key) {
    if (!node.is_object()) return kNull;
    const auto it = node.find(key);
    return it == node.end() ? kNull : *it;
}

const Json& item(const Json& node, std::size_t index) {
    return node.is_array() && index < node.size() ? node[index] : kNull;
}

std::string text(const Json& node, std::string_view key) { return str(field(node, key)); }

double number(const Json& node, std::string_view key, double fallback) {
    const Json& v = field(node, key);
    return v.is_number() ? v.get<double>() : fallback;
}

std::string str(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

double num(const Json& value) { return value.is_number() ? value.get<double>() : 0.0; }

// Rounds halves away from zero, since the cast alone would cut toward zero: 2.5 becomes 3.0 and
// gives 3, -2.5 becomes -3.0 and gives -3, -2.4 becomes -2.9 and gives -2.
int integer(const Json& value) {
    const double n = num(value);
    return static_cast<int>(n < 0 ? n - 0.5 : n + 0.5);
}

bool flag(const Json& value) { return value.is_boolean() && value.get<bool>(); }

std::vector<const Json*> findAll(const Json& node, const std::function<bool(const Json&)>& pred) {
    std::vector<const Json*> out;
    walk(node, pred, out);
    return out;
}

// Walks the whole tree even when an early node matches, so the predicate runs on every object
// node.
const Json* findFirst(const Json& node, const std::function<bool(const Json&)>& pred) {
    const auto all = findAll(node, pred);
    return all.empty() ? nullptr : all.front();
}

const Json* byClass(const Json& node, const std::string& cls) {
    return findFirst(node, [&](const Json& n) { return text(n, "class") == cls; });
}

// A node without a numeric tag counts as -1, so searching for -1 finds the first untagged node.
const Json* byTag(const Json& node, int tag) {
    return findFirst(node, [&](const Json& n) { return number(n, "tag", -1) == tag; });
}

const Json* byTexture(const Json& node, const std::string& texture) {
    return findFirst(node, [&](const Json& n) { return text(n, "texture") == texture; });
}

const Json* byText(const Json& node, const std::string& label) {
    return findFirst(node, [&](const Json& n) { return text(n, "text") == label; });
}

std::vector<const Json*> withTexture(const Json& node, const std::string& texture) {
    return findAll(node, [&](const Json& n) { return text(n, "texture") == texture; });
}

const Json* childByTag(const Json& node, int tag) {
    for (const Json& child : field(node, "children")) {
        if (number(child, "tag", -1) == tag) return &child;
    }
    return nullptr;
}

const Json* levelLayer(const Json& node) { return byClass(node, "GameLayer"); }

// Takes either a whole answer holding "scene" or a bare tree. The contains check must come first,
// because the const operator[] may not be used with an absent key.
const Json& boardOf(const Json& dump) {
    const Json& scene = dump.contains("scene") ? dump["scene"] : dump;
    const Json* layer = levelLayer(scene);
    return layer ? field(*layer, "board") : kNull;
}

}  // namespace kelvo::test
