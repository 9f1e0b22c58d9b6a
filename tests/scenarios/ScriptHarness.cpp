// The process side of the runner tests: temporary files for input and output, one shell call per run.
#include "ScriptHarness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelvo::test {

namespace fs = std::filesystem;

namespace {
// Single quotes keep the shell from expanding anything inside them. A quote within the word closes
// the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

std::string scenarioPath(const std::string& name) { return std::string(SCENARIO_DIR) + "/" + name; }

std::vector<nlohmann::json> RunResult::answers() const {
    std::vector<nlohmann::json> out;
    for (const std::string& line : lines) {
        // With exceptions off, a line that is not JSON yields a discarded value. It is still
        // appended, so answer i stays beside line i.
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
        out.push_back(j);
    }
    return out;
}

RunResult runScript(const std::vector<std::string>& args, const std::string& script) {
    static int counter = 0;
    // The process id keeps parallel test programs apart, the counter the runs within one.
    const fs::path dir = fs::temp_directory_path() /
                         ("kelvo-runner-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir);
    {
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the shell opens it.
        std::ofstream(dir / "in.script") << script;
    }
    std::string cmd = quote(KELVO_BINARY) + " script";
    bool hasDataDir = false;
    for (const std::string& a : args) {
        cmd += " " + quote(a);
        if (a == "--data-dir") hasDataDir = true;
    }
    if (!hasDataDir) cmd += " --data-dir " + quote((dir / "data").string());
    cmd += " < " + quote((dir / "in.script").string()) + " > " + quote((dir / "out").string()) + " 2> " +
           quote((dir / "err").string());
    const int raw = std::system(cmd.c_str());
    RunResult r;
    // -1 means the shell did not exit normally, so no exit code exists.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream out(slurp(dir / "out"));
    for (std::string line; std::getline(out, line);) r.lines.push_back(line);
    r.errors = slurp(dir / "err");
    std::error_code ec;
    // Both outputs are already in memory; with an error code, a failed removal does not throw and
    // the result still returns.
    fs::remove_all(dir, ec);
    return r;
}

}  // namespace kelvo::test
