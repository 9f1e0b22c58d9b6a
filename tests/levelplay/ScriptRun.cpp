// Runs the real kelvo program through `kelvo script` and gives its dump and get answers as parsed JSON.
#include "ScriptRun.h"

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace levelplay_test {

// An answer that failed to parse is not an object, so contains() is false for it and it is passed
// over.
std::vector<Json> ScriptResult::dumps() const
{
    std::vector<Json> out;
    for (const auto& a : answers)
        if (a.contains("scene")) out.push_back(a);
    return out;
}

// Counts from 0: with two answers for a key, n = 0 gives the first, -1 the second and 2 the text
// "<no answer>", so a missing answer fails a comparison instead of throwing.
Json ScriptResult::get(const std::string& key, int n) const
{
    std::vector<Json> hits;
    for (const auto& a : answers)
        if (a.contains("key") && a["key"] == key) hits.push_back(a["value"]);
    if (hits.empty()) return Json("<no answer>");
    if (n < 0) return hits.back();
    return static_cast<size_t>(n) < hits.size() ? hits[static_cast<size_t>(n)] : Json("<no answer>");
}

std::string freshDir()
{
    static std::atomic<int> counter{0};
    // The process id keeps parallel test runs apart and the counter the calls within one;
    // remove_all clears what an earlier process with the same id left.
    const fs::path dir = fs::path(LEVELPLAY_WORK_DIR) /
                         ("run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

static std::string slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

ScriptResult runScript(const std::string& script, const ScriptOptions& options)
{
    const std::string work = freshDir();
    const std::string dataDir = options.dataDir.empty() ? work + "/data" : options.dataDir;
    fs::create_directories(dataDir);
    {
        // The unnamed stream closes at the end of this statement, so the script is on disk before
        // the program starts.
        std::ofstream(work + "/run.script") << script << "\n";
    }
    std::string cmd = std::string("'") + KELVO_BIN + "' script --data-dir '" + dataDir + "'";
    if (options.fixtureAssets) cmd += std::string(" --assets '") + LEVELPLAY_FIXTURES + "'";
    if (!options.clock.empty()) cmd += " --clock " + options.clock;
    if (!options.size.empty()) cmd += " --size " + options.size;
    if (!options.lang.empty()) cmd += " --lang " + options.lang;
    // Separate files keep log lines out of the JSON parsed below.
    cmd += " '" + work + "/run.script' > '" + work + "/out' 2> '" + work + "/err'";

    ScriptResult r;
    const int raw = std::system(cmd.c_str());
    // A run that did not exit normally gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = slurp(work + "/err");
    std::istringstream lines(slurp(work + "/out"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        // With exceptions off, a bad line becomes a discarded value that still keeps its place in
        // answers.
        r.answers.push_back(Json::parse(line, nullptr, false));
    }
    return r;
}

} // namespace levelplay_test
