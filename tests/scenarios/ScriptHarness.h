// Runs `kelvo script` as a separate process and hands back its status, answer lines and standard error.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kelvo::test {

struct RunResult {
    int status = -1;
    std::vector<std::string> lines;  // standard output, one answer per line
    std::string errors;              // standard error
    // Every stdout line parsed as JSON (a line that is not JSON fails the calling test).
    std::vector<nlohmann::json> answers() const;
};

// Runs the program with `args`, feeding `script` on standard input. A fresh data directory is used unless args
// name one.
RunResult runScript(const std::vector<std::string>& args, const std::string& script);

std::string scenarioPath(const std::string& name);

}  // namespace kelvo::test
