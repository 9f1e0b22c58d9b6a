// Runs the real `kelvo script` with a fresh data directory and gives back its answers, parsed.
#pragma once

#include "Json.h"

#include <functional>
#include <string>
#include <vector>

namespace fe {

struct RunResult {
    int status = -1;
    std::vector<Json> answers; // every stdout line, parsed, in order
    std::string err;           // standard error
    std::vector<Json> dumps() const;
    // The `get` answers' values, in order.
    std::vector<Json> gets() const;
    const Json& lastDump() const;
};

// One player's device: a data directory that lives as long as the object, so several launches share a store.
class Device {
public:
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    // Launches the game at the local time `clock` ("YYYY-MM-DDTHH:MM:SS") and runs the script.
    RunResult run(const std::string& script, const std::string& clock = "2026-03-05T10:00:00",
                  const std::string& extraArgs = "") const;
    const std::string& dataDir() const { return dir_; }

private:
    std::string dir_;
};

// Nodes of a dump tree matching a predicate, in drawing order (depth first).
std::vector<const Json*> findAll(const Json& node, const std::function<bool(const Json&)>& pred);
const Json* findFirst(const Json& node, const std::function<bool(const Json&)>& pred);
// Nodes whose texture is exactly `path`.
std::vector<const Json*> withTexture(const Json& node, const std::string& path);
const Json* childByTag(const Json& node, int tag);
// The log lines of every dump that mention a missing file.
std::vector<std::string> missingFileLines(const RunResult& r);

} // namespace fe
