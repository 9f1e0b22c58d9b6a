// The tests' one runner of the real program: `kelvo script` (or any subcommand) as a child process, its answers
// parsed.
#pragma once

#include "Dump.h"

#include <string>
#include <vector>

namespace kelvo::test {

struct ScriptOptions {
    std::string dataDir;                        // --data-dir; a fresh folder, removed after the run, when empty
    std::string assets;                         // --assets (none when empty)
    std::string clock = "2026-03-05T10:00:00";  // --clock (the real wall clock when empty)
    std::string size;                           // --size WxH (the program's default when empty)
    std::string lang;                           // --lang (the environment's when empty)
    std::vector<std::string> args;              // more words for `kelvo script`, as they are
};

struct ScriptResult {
    int status = -1;                 // exit status; 128 + the signal when a signal ended it
    std::vector<Json> answers;       // every stdout line parsed (a line that is not JSON is a discarded value)
    std::vector<std::string> lines;  // every stdout line as written
    std::string out;                 // standard output
    std::string err;                 // standard error

    // The dump answers (those holding a "scene"), and the last of them (null Json when none).
    std::vector<Json> dumps() const;
    const Json& lastDump() const;
    // The values of the `get` answers in order; the n-th for a key (the last when n < 0, null when absent).
    std::vector<Json> gets() const;
    Json get(const std::string& key, int n = -1) const;
    // Log lines of every dump that tell of a file the game could not find or read.
    std::vector<std::string> missingFileLines() const;
};

// Runs `kelvo script [options] FILE` with the script text in FILE.
ScriptResult runScript(const std::string& script, const ScriptOptions& options = {});
// Runs `kelvo script ARGS...` with the script on standard input; a fresh --data-dir is added unless ARGS name one.
ScriptResult runScriptStdin(const std::vector<std::string>& args, const std::string& input);
// Runs `kelvo ARGS...` with `input` on standard input: any subcommand, any command line. The program gets the
// test's environment with SDL's silent drivers, changed by `environment`: "NAME=value" sets, "-NAME" removes.
ScriptResult runKelvo(const std::vector<std::string>& args, const std::string& input = "",
                      const std::vector<std::string>& environment = {});
// The program under test.
const std::string& kelvoProgram();
// The whole of a file ("" when it cannot be read).
std::string readFile(const std::string& path);
// A fresh, empty folder under the system's temporary folder.
std::string freshDir(const std::string& label = "run");

// One player's device: a data folder that lives as long as the object, so several launches share one store.
class Device {
public:
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    // Launches the game at the local time `clock` ("YYYY-MM-DDTHH:MM:SS") and runs the script; `extraArgs` are
    // further words, split at spaces.
    ScriptResult run(const std::string& script, const std::string& clock = "2026-03-05T10:00:00",
                     const std::string& extraArgs = "") const;
    const std::string& dataDir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace kelvo::test
