// The tests' one reader of what the program answers: nlohmann JSON, and queries over a dumped node tree.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::test {

using Json = nlohmann::json;

// A member, or a shared null when `node` is not an object or lacks it, so chains of lookups never fail.
const Json& field(const Json& node, std::string_view key);
// An element, or a shared null past the end or on a non-array.
const Json& item(const Json& node, std::size_t index);
// A string member as text, "" for anything else (a null texture, a missing text).
std::string text(const Json& node, std::string_view key);
// A number member, `fallback` for anything else.
double number(const Json& node, std::string_view key, double fallback = 0);

// A value read leniently, as a test wants it: the string or "", the number or 0, the number rounded to the nearest
// int or 0, the bool or false.
std::string str(const Json& value);
double num(const Json& value);
int integer(const Json& value);
bool flag(const Json& value);

// Nodes of a tree matching a predicate, in drawing order (depth first, the node itself first).
std::vector<const Json*> findAll(const Json& node, const std::function<bool(const Json&)>& pred);
const Json* findFirst(const Json& node, const std::function<bool(const Json&)>& pred);
// The first node of a class, with a tag, showing a texture or a text; null when there is none.
const Json* byClass(const Json& node, const std::string& cls);
const Json* byTag(const Json& node, int tag);
const Json* byTexture(const Json& node, const std::string& texture);
const Json* byText(const Json& node, const std::string& label);
// Every node showing this texture exactly.
std::vector<const Json*> withTexture(const Json& node, const std::string& texture);
// A direct child with this tag.
const Json* childByTag(const Json& node, int tag);
// The level layer ("GameLayer") in a tree, and its "board" (null Json when no level is open).
const Json* levelLayer(const Json& node);
const Json& boardOf(const Json& dump);

}  // namespace kelvo::test
