// Turns an XML property-list document into PlistValue trees, refusing malformed or absurdly deep input.
#include "sprig/PropertyList.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Codec.h"

namespace sprig {

namespace {

// Depth counts from 0 at the outermost value, so 64 levels may lie inside it and the next is
// refused. Each <array> or <dict> level is one more recursive call of readValue, so this also
// bounds the stack used.
constexpr int kMaxDepth = 64;

using codec::trimXmlSpace;

// A refused infinity or NaN may already have been written to `out`, so use it only when this
// returns true.
bool parseReal(std::string_view text, double& out) {
    // Property lists also allow "nan" and "inf"; a particle file has no use for them, so refuse them.
    return codec::parseNumber(text, out) && std::isfinite(out);
}

// Fails as a whole: a bad value at any level returns nullopt with `error` set, and each <dict> on
// the way out puts its key in front. A bad <real> under "b" inside "a" reads: "a": "b": <real>
// holds "x".
std::optional<PlistValue> readValue(const pugi::xml_node& node, int depth, std::string& error) {
    if (depth > kMaxDepth) {
        error = "nested too deeply";
        return std::nullopt;
    }
    const char* name = node.name();
    // Text is kept as written, spaces included, unlike <date>, which is trimmed.
    if (std::strcmp(name, "string") == 0) return PlistValue::makeString(node.child_value());
    if (std::strcmp(name, "date") == 0) return PlistValue::makeDate(std::string(trimXmlSpace(node.child_value())));
    if (std::strcmp(name, "true") == 0) return PlistValue::makeBool(true);
    if (std::strcmp(name, "false") == 0) return PlistValue::makeBool(false);
    if (std::strcmp(name, "real") == 0) {
        double v = 0;
        if (!parseReal(node.child_value(), v)) {
            // At most 20 bytes of the text are quoted, so a long run of junk cannot swamp the
            // message.
            error = std::string("<real> holds \"") + std::string(trimXmlSpace(node.child_value())).substr(0, 20) + "\"";
            return std::nullopt;
        }
        return PlistValue::makeReal(v);
    }
    if (std::strcmp(name, "integer") == 0) {
        long long v = 0;
        if (!codec::parseNumber(std::string_view(node.child_value()), v)) {
            // Hand-edited files sometimes write a fraction as an integer; accept it as a real.
            double d = 0;
            if (!parseReal(node.child_value(), d)) {
                error = std::string("<integer> holds \"") +
                        std::string(trimXmlSpace(node.child_value())).substr(0, 20) + "\"";
                return std::nullopt;
            }
            return PlistValue::makeReal(d);
        }
        return PlistValue::makeInteger(v);
    }
    if (std::strcmp(name, "data") == 0) {
        auto bytes = codec::base64Decode(node.child_value());
        if (!bytes) {
            error = "<data> is not valid base64";
            return std::nullopt;
        }
        return PlistValue::makeData(std::move(*bytes));
    }
    if (std::strcmp(name, "array") == 0) {
        PlistArray items;
        for (const pugi::xml_node child : node.children()) {
            // Text lying between the elements is skipped, not treated as an item.
            if (child.type() != pugi::node_element) continue;
            auto v = readValue(child, depth + 1, error);
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
        }
        return PlistValue::makeArray(std::move(items));
    }
    if (std::strcmp(name, "dict") == 0) {
        PlistDict dict;
        // The key still waiting for its value. Being an optional, it lets an empty <key/> count as
        // a key, which an empty string could not tell from no key.
        std::optional<std::string> key;
        for (const pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                if (key) {
                    error = "<key> \"" + *key + "\" has no value";
                    return std::nullopt;
                }
                key = child.child_value();
                continue;
            }
            if (!key) {
                error = std::string("<") + child.name() + "> in a <dict> without a <key>";
                return std::nullopt;
            }
            auto v = readValue(child, depth + 1, error);
            if (!v) {
                error = "\"" + *key + "\": " + error;
                return std::nullopt;
            }
            // A repeated key keeps its last value.
            dict.insert_or_assign(std::move(*key), std::move(*v));
            // Moving from the string leaves the optional engaged; without the reset the next <key>
            // would be refused as following a key with no value.
            key.reset();
        }
        // Catches a key left over at the end, which the loop cannot see because it checks only
        // when another element follows.
        if (key) {
            error = "<key> \"" + *key + "\" has no value";
            return std::nullopt;
        }
        return PlistValue::makeDict(std::move(dict));
    }
    // Names match by exact case, and a <key> outside a <dict> ends up here too.
    error = std::string("unknown element <") + name + ">";
    return std::nullopt;
}

// Static, so the reference that asArray returns for a value holding no array stays valid after the
// call.
const PlistArray& emptyArray() {
    static const PlistArray empty;
    return empty;
}
const PlistDict& emptyDict() {
    static const PlistDict empty;
    return empty;
}

}  // namespace

const PlistArray& PlistValue::asArray() const { return array_ ? *array_ : emptyArray(); }
const PlistDict& PlistValue::asDict() const { return dict_ ? *dict_ : emptyDict(); }

// Null means either that this is not a dictionary or that the key is absent. The pointer refers
// into the dictionary itself and must not outlive it.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (!dict_) return nullptr;
    const auto it = dict_->find(key);
    return it == dict_->end() ? nullptr : &it->second;
}

std::optional<PlistValue> parsePropertyList(std::string_view document, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(document.data(), document.size());
    if (!parsed) {
        error =
            std::string("not valid XML (") + parsed.description() + " at byte " + std::to_string(parsed.offset) + ")";
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        error = "empty document";
        return std::nullopt;
    }
    // The <plist> wrapper is optional: a document whose root is <dict> is read directly.
    if (std::strcmp(root.name(), "plist") == 0) {
        pugi::xml_node value;
        for (const pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element) continue;
            if (value) {
                error = "<plist> holds more than one value";
                return std::nullopt;
            }
            value = child;
        }
        if (!value) {
            error = "<plist> is empty";
            return std::nullopt;
        }
        root = value;
    }
    // Depth starts at the value itself, so a <plist> wrapper uses up none of the limit.
    return readValue(root, 0, error);
}

}  // namespace sprig
