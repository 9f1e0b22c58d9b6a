// Runs the real kelvo program through `kelvo script` and gives its dump and get answers as parsed JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace levelplay_test {

using Json = nlohmann::json;

struct ScriptResult {
    int status = -1;
    std::vector<Json> answers; // one per dump / get line, in order
    std::string err;           // standard error

    // The dump answers only (those holding a "scene").
    std::vector<Json> dumps() const;
    // The value of the n-th get answer for a key (the last one when n < 0).
    Json get(const std::string& key, int n = -1) const;
};

struct ScriptOptions {
    std::string dataDir;           // fresh temporary folder when empty
    std::string clock = "2026-03-05T10:00:00";
    std::string size;              // WxH, default of the runner when empty
    std::string lang = "en";
    bool fixtureAssets = true;     // the test's own --assets folder
};

// A fresh, empty temporary folder (removed when the test binary ends is not needed: it lives under the build tree).
std::string freshDir();

ScriptResult runScript(const std::string& script, const ScriptOptions& options = {});

} // namespace levelplay_test
