// A small JSON reader for the tests: parses the runner's dump and get lines and finds nodes in a dump tree.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fe {

struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<Json> a;
    std::map<std::string, Json> o;

    // Missing members and wrong kinds read as a shared null, so chains of lookups never throw.
    const Json& operator[](const std::string& key) const;
    const Json& operator[](std::size_t i) const;
    bool isNull() const { return kind == Null; }
    bool has(const std::string& key) const { return kind == Object && o.count(key) > 0; }
    double num() const { return n; }
    int integer() const { return static_cast<int>(n < 0 ? n - 0.5 : n + 0.5); }
    const std::string& str() const { return s; }
    std::size_t size() const { return kind == Array ? a.size() : o.size(); }
};

// Parses one document; nullopt on any syntax error.
std::optional<Json> parseJson(const std::string& text);

} // namespace fe
