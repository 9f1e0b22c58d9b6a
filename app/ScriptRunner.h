// The headless script runner: reads one command a line and drives the game as a player would.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace sprig {
class Application;
}

namespace kelvo {

class ScriptRunner;

// What a command handler reports back.
enum class ScriptStatus { Continue, Quit, BadCommand };

// args = the words after the command name; `line` = the rest of the line after the name, untrimmed of inner
// spaces (for text values). On BadCommand the handler sets `error` to one line.
using ScriptCommandFunc = std::function<ScriptStatus(ScriptRunner& runner, const std::vector<std::string>& args,
                                                     const std::string& rest, std::string& error)>;

struct ScriptCommand {
    std::string name;
    std::string usage;  // e.g. "wait S"
    ScriptCommandFunc run;
};

std::vector<ScriptCommand>& scriptCommands();

// Adds a command to every runner; use from a static object in the file that implements it.
struct RegisterScriptCommand {
    RegisterScriptCommand(std::string name, std::string usage, ScriptCommandFunc run);
};

class ScriptRunner {
public:
    explicit ScriptRunner(sprig::Application& app) : app_(app) {}
    // Runs every line of `in`; returns the exit status (0 on quit, end or the end of input, 2 on a bad command).
    int run(std::istream& in, const std::string& sourceName);
    sprig::Application& app() { return app_; }
    // Prints one JSON answer line on standard output.
    void answer(const std::string& json);

private:
    sprig::Application& app_;
};

// Splits a line into words; a word starting with '#' starts a comment.
std::vector<std::string> splitScriptLine(const std::string& line, std::string* rest);

}  // namespace kelvo
