// Runs `kelvo script` as a child process with its answers on standard output and logs on standard error.
#include "Runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <sys/wait.h>

#ifndef KELVO_BINARY
#error "KELVO_BINARY must name the kelvo program"
#endif

namespace fe {

namespace fs = std::filesystem;

// The elements are copies of the answers, so a pointer to a node inside one stays valid only while
// the caller keeps the returned vector.
std::vector<Json> RunResult::dumps() const
{
    std::vector<Json> out;
    for (const Json& j : answers)
        if (j.has("scene")) out.push_back(j);
    return out;
}

std::vector<Json> RunResult::gets() const
{
    std::vector<Json> out;
    for (const Json& j : answers)
        if (j.has("key")) out.push_back(j["value"]);
    return out;
}

// Searches from the back and returns a reference into answers, valid as long as this result.
// Without any dump it refers to the static empty value, which outlives the call.
const Json& RunResult::lastDump() const
{
    static const Json none;
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        if (it->has("scene")) return *it;
    return none;
}

Device::Device()
{
    // mkdtemp overwrites the six X's in place, hence the writable string. If it fails, dir_ stays
    // empty and the destructor removes nothing.
    std::string tmpl = (fs::temp_directory_path() / "kelvo-frontend-XXXXXX").string();
    if (char* d = mkdtemp(tmpl.data())) dir_ = d;
}

Device::~Device()
{
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

static std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

RunResult Device::run(const std::string& script, const std::string& clock, const std::string& extraArgs) const
{
    // Shared by all devices in the process, so a second launch on one device gets new file names
    // and keeps the files of the first.
    static int counter = 0;
    const fs::path base = fs::path(dir_) / ("run" + std::to_string(++counter));
    const fs::path in = base.string() + ".in", out = base.string() + ".out", err = base.string() + ".err";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the child starts.
    std::ofstream(in) << script;
    // Paths are quoted for the shell, while extraArgs is left bare so that it can split into
    // several arguments.
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + KELVO_BINARY + "' script --data-dir '" +
                      dir_ + "' --clock " + clock + " " + extraArgs + " '" + in.string() + "' >'" + out.string() +
                      "' 2>'" + err.string() + "'";
    RunResult r;
    int raw = std::system(cmd.c_str());
    // A normal exit gives its own code; death by signal gives 128 plus the signal, so signal 11
    // becomes 139.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    r.err = slurp(err);
    std::istringstream lines(slurp(out));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        // A line that does not parse still takes its place as an empty value, so answers keeps one
        // entry per non-empty line.
        auto j = parseJson(line);
        r.answers.push_back(j ? *j : Json{});
    }
    return r;
}

static void walk(const Json& node, const std::function<bool(const Json&)>& pred, std::vector<const Json*>& out)
{
    // The parent goes in before its children, which gives the drawing order. The pointers refer to
    // the caller's tree, which must outlive them.
    if (pred(node)) out.push_back(&node);
    for (const Json& c : node["children"].a) walk(c, pred, out);
}

std::vector<const Json*> findAll(const Json& node, const std::function<bool(const Json&)>& pred)
{
    std::vector<const Json*> out;
    walk(node, pred, out);
    return out;
}

const Json* findFirst(const Json& node, const std::function<bool(const Json&)>& pred)
{
    auto all = findAll(node, pred);
    return all.empty() ? nullptr : all.front();
}

std::vector<const Json*> withTexture(const Json& node, const std::string& path)
{
    // The kind is checked first, so a node without a texture is passed over before its string is
    // read.
    return findAll(node, [&](const Json& n) { return n["texture"].kind == Json::String && n["texture"].str() == path; });
}

const Json* childByTag(const Json& node, int tag)
{
    // Looks at direct children only; a grandchild with the same tag is not found.
    for (const Json& c : node["children"].a)
        if (c["tag"].integer() == tag) return &c;
    return nullptr;
}

std::vector<std::string> missingFileLines(const RunResult& r)
{
    std::vector<std::string> out;
    // A line that stands in the logs of two dumps is returned twice, once for each.
    for (const Json& d : r.dumps())
        for (const Json& l : d["log"].a) {
            const std::string& s = l.str();
            if (s.find("missing") != std::string::npos || s.find("not found") != std::string::npos ||
                s.find("No such file") != std::string::npos || s.find("cannot find") != std::string::npos ||
                s.find("cannot read") != std::string::npos || s.find("cannot open") != std::string::npos)
                out.push_back(s);
        }
    return out;
}

} // namespace fe
