// Starts the program with posix_spawn (no shell, so no quoting), its input and output in files of a fresh folder.
#include "Script.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// POSIX leaves this declaration to the program. childEnvironment copies from it and leaves the
// test's own environment untouched.
extern char** environ;

namespace kelvo::test {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives "", the same as an empty one.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The match is case-sensitive and looks for the words anywhere in the line.
bool mentionsMissingFile(const std::string& s) {
    for (const char* word : {"missing", "not found", "No such file", "cannot find", "cannot read", "cannot open"}) {
        if (s.find(word) != std::string::npos) return true;
    }
    return false;
}

// Cuts at the first '=', so "A=b=c" gives "A". Without one, find returns npos and the whole entry
// is the name.
std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The run's environment: the test's own with silent SDL drivers (unless it has others), then the changes asked for.
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    auto unset = [&](const std::string& name) {
        std::erase_if(env, [&](const std::string& entry) { return nameOf(entry) == name; });
    };
    // Done before the requested changes, so a caller can still replace a driver or remove it with
    // "-NAME".
    for (const char* driver : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
        if (std::none_of(env.begin(), env.end(), [&](const std::string& e) { return nameOf(e) == driver; })) {
            env.push_back(std::string(driver) + "=dummy");
        }
    }
    // Applied in order, so the last change to a name wins. The old entry goes first, which leaves
    // a single entry for that name.
    for (const std::string& change : changes) {
        if (!change.empty() && change[0] == '-') {
            unset(change.substr(1));
        } else {
            unset(nameOf(change));
            env.push_back(change);
        }
    }
    return env;
}

// Runs the program to its end and gathers everything into the result, so callers may delete the
// work folder as soon as this returns. There is no time limit: a child that never ends blocks the
// test.
ScriptResult spawn(const std::vector<std::string>& args, const fs::path& work, const std::string& input,
                   const std::vector<std::string>& environment = {}) {
    const fs::path in = work / "in", out = work / "out", err = work / "err";
    // The temporary stream closes at the end of this statement, so the input is fully on disk
    // before the child opens it.
    std::ofstream(in, std::ios::binary) << input;
    std::vector<std::string> words{kelvoProgram()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not grow or change until
    // posix_spawn has returned. The same holds for envp and envWords.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> envWords = childEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& e : envWords) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files rather than pipes let the child write any amount without the parent reading alongside
    // it, so a plain wait is enough.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ScriptResult r;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself instead of setting errno. The status stays -1
    // here, which no exit code or signal can produce.
    if (spawned != 0) {
        r.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return r;
    }
    int raw = 0;
    // A signal handled by the test can interrupt the wait, which is then simply taken up again.
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // An exit code of 3 gives 3, and a child killed by signal 9 gives 137.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    r.out = slurp(out);
    r.err = slurp(err);
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // Blank lines are left out of both lists, so lines[i] is always the text of answers[i]. A
        // line that fails to parse adds a discarded value instead of throwing, which keeps the two
        // in step.
        if (line.empty()) continue;
        r.lines.push_back(line);
        r.answers.push_back(Json::parse(line, nullptr, false));
    }
    return r;
}

}  // namespace

const std::string& kelvoProgram() {
    static const std::string program = KELVO_TEST_PROGRAM;
    return program;
}

std::string readFile(const std::string& path) { return slurp(path); }

std::string freshDir(const std::string& label) {
    // The process id keeps test processes running side by side apart, and the counter separates
    // calls within one process, giving names like "kelvo-test-run-1234-0".
    static std::atomic<int> counter{0};
    const fs::path dir = fs::temp_directory_path() /
                         ("kelvo-test-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder of the same name may be left from an earlier run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::vector<Json> ScriptResult::dumps() const {
    std::vector<Json> found;
    for (const Json& a : answers) {
        if (a.is_object() && a.contains("scene")) found.push_back(a);
    }
    return found;
}

// The reference leads into answers, so it must not outlive this result. dumps() gives copies
// instead.
const Json& ScriptResult::lastDump() const {
    static const Json none;
    for (auto it = answers.rbegin(); it != answers.rend(); ++it) {
        if (it->is_object() && it->contains("scene")) return *it;
    }
    return none;
}

// An answer counts as a `get` when it has a "key", and it must then have a "value" too, since the
// const operator[] needs the member to exist.
std::vector<Json> ScriptResult::gets() const {
    std::vector<Json> values;
    for (const Json& a : answers) {
        if (a.is_object() && a.contains("key")) values.push_back(a["value"]);
    }
    return values;
}

// With the values 5, 7 and 9 for a key, n = -1 gives 9, n = 1 gives 7 and n = 3 gives null. An
// absent answer and a stored null look the same.
Json ScriptResult::get(const std::string& key, int n) const {
    std::vector<Json> hits;
    for (const Json& a : answers) {
        if (a.is_object() && a.contains("key") && a["key"] == key) hits.push_back(a["value"]);
    }
    if (hits.empty()) return Json();
    if (n < 0) return hits.back();
    return static_cast<std::size_t>(n) < hits.size() ? hits[static_cast<std::size_t>(n)] : Json();
}

// A line that stands in the log of two dumps is listed twice.
std::vector<std::string> ScriptResult::missingFileLines() const {
    std::vector<std::string> found;
    for (const Json& d : dumps()) {
        for (const Json& line : field(d, "log")) {
            if (line.is_string() && mentionsMissingFile(line.get<std::string>())) found.push_back(line);
        }
    }
    return found;
}

ScriptResult runScript(const std::string& script, const ScriptOptions& options) {
    const fs::path work = freshDir("script");
    std::ofstream(work / "run.script", std::ios::binary) << script;
    // The default store lies inside the work folder and goes with it below. A folder named by the
    // caller is left alone, which is what lets Device keep its data between runs.
    const std::string dataDir = options.dataDir.empty() ? (work / "data").string() : options.dataDir;
    std::vector<std::string> args{"script", "--data-dir", dataDir};
    if (!options.assets.empty()) args.insert(args.end(), {"--assets", options.assets});
    if (!options.clock.empty()) args.insert(args.end(), {"--clock", options.clock});
    if (!options.size.empty()) args.insert(args.end(), {"--size", options.size});
    if (!options.lang.empty()) args.insert(args.end(), {"--lang", options.lang});
    // The extra words follow the named options, and the script's path must stay last.
    args.insert(args.end(), options.args.begin(), options.args.end());
    args.push_back((work / "run.script").string());
    ScriptResult r = spawn(args, work, "");
    std::error_code ec;
    fs::remove_all(work, ec);
    return r;
}

ScriptResult runScriptStdin(const std::vector<std::string>& args, const std::string& input) {
    const fs::path work = freshDir("stdin");
    std::vector<std::string> words{"script"};
    words.insert(words.end(), args.begin(), args.end());
    bool hasDataDir = false;
    // Recognises both spellings, "--data-dir DIR" and "--data-dir=DIR"; rfind from position 0 is a
    // prefix test.
    for (const std::string& a : args) hasDataDir = hasDataDir || a == "--data-dir" || a.rfind("--data-dir=", 0) == 0;
    if (!hasDataDir) words.insert(words.end(), {"--data-dir", (work / "data").string()});
    ScriptResult r = spawn(words, work, input);
    std::error_code ec;
    fs::remove_all(work, ec);
    return r;
}

// Passes the words on as they are and adds no data folder, unlike the two script runners. The work
// folder holds just the child's input and output files.
ScriptResult runKelvo(const std::vector<std::string>& args, const std::string& input,
                      const std::vector<std::string>& environment) {
    const fs::path work = freshDir("kelvo");
    ScriptResult r = spawn(args, work, input, environment);
    std::error_code ec;
    fs::remove_all(work, ec);
    return r;
}

Device::Device() : dir_(freshDir("device")) {}

Device::~Device() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

// Words split at any whitespace and quotes have no meaning, so a single argument cannot contain a
// space. An empty clock leaves out --clock.
ScriptResult Device::run(const std::string& script, const std::string& clock, const std::string& extraArgs) const {
    ScriptOptions options;
    options.dataDir = dir_;
    options.clock = clock;
    std::istringstream words(extraArgs);
    for (std::string w; words >> w;) options.args.push_back(w);
    return runScript(script, options);
}

}  // namespace kelvo::test
