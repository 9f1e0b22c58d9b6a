// The script runner's loop and its built-in commands (wait, touches, lifecycle, dump, settings, shot, quit).
#include "ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sprig/Application.h"
#include "sprig/Audio.h"
#include "sprig/Director.h"
#include "sprig/Dump.h"
#include "sprig/Headless.h"
#include "sprig/Json.h"
#include "sprig/Log.h"
#include "sprig/Node.h"
#include "sprig/Platform.h"
#include "sprig/Settings.h"

namespace kelvo {

// Reads a script line by line and turns each line into calls on the running game. Static
// RegisterScriptCommand objects fill the list returned here; it is a function-local static so that
// it exists whichever source file's objects are constructed first. ScriptRunner::run splits a line
// with splitScriptLine, looks up its first word and calls the handler, which returns Continue,
// Quit or BadCommand. Game time moves only where a handler runs frames, as wait and the touch
// commands do. Handlers that answer go through ScriptRunner::answer, while error messages go to
// standard error.
std::vector<ScriptCommand>& scriptCommands() {
    static std::vector<ScriptCommand> list;
    return list;
}

// Runs during static initialisation, before main, so the list is complete by the time a script is
// read. A name is not checked for duplicates; run takes the last one registered.
RegisterScriptCommand::RegisterScriptCommand(std::string name, std::string usage, ScriptCommandFunc run) {
    scriptCommands().push_back({std::move(name), std::move(usage), std::move(run)});
}

// Returns the words up to a comment and, if `rest` is given, the raw text after the first word.
// For the line `set name text a  b # note` the words are set, name, text, a and b, and rest is
// `name text a  b` with both inner spaces kept. An empty line or one with only a comment gives no
// words and an empty rest.
std::vector<std::string> splitScriptLine(const std::string& line, std::string* rest) {
    std::vector<std::string> words;
    std::size_t i = 0;
    if (rest) rest->clear();
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // The hash counts only at the start of a word, so `a#b` stays one word.
        if (i >= line.size() || line[i] == '#') break;
        std::size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        words.push_back(line.substr(i, j - i));
        if (words.size() == 1 && rest) {
            // Everything after the command name up to a comment, trimmed at both ends.
            std::size_t end = line.size();
            for (std::size_t k = j; k < line.size(); ++k) {
                // The same comment rule applied to the raw text: a hash needs a space before it.
                // Looking at k - 1 is in range because k starts at j, which is past at least one
                // character of the command name.
                if (line[k] == '#' && std::isspace(static_cast<unsigned char>(line[k - 1]))) {
                    end = k;
                    break;
                }
            }
            std::size_t b = j;
            while (b < end && std::isspace(static_cast<unsigned char>(line[b]))) ++b;
            while (end > b && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
            *rest = line.substr(b, end - b);
        }
        i = j;
    }
    return words;
}

namespace {
// A word from the script as it can be shown in one line of a message: control bytes escaped, long words cut.
std::string printable(const std::string& word) {
    // Works on bytes: an escape byte 0x1b comes out as the four characters \x1b, and a word of 50
    // bytes shows its first 40 and then three dots. The cut is made before escaping, so the result
    // can be longer than 40.
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up do not turn negative and pass for
    // control characters; they are copied as they are.
    for (unsigned char c : word.substr(0, 40)) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (word.size() > 40) out += "...";
    return out;
}

}  // namespace

// Writes by length and not as a C string, so the text is never cut at a zero byte. The flush lets
// a program reading through a pipe see the answer before the next command runs.
void ScriptRunner::answer(const std::string& json) {
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int ScriptRunner::run(std::istream& in, const std::string& sourceName) {
    std::string line;
    int lineNo = 0;
    sprig::Director& director = sprig::Director::getInstance();
    // The end request is tested before the next line is read, so a command that ends the game is
    // the last one to run. Both this and the end of input lead to status 0.
    while (!director.isEndRequested() && std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++lineNo;
        std::string rest;
        std::vector<std::string> words = splitScriptLine(line, &rest);
        if (words.empty()) continue;
        const std::string name = words.front();
        // The name is taken off because handlers get only the words after it; it is copied first,
        // as erasing would leave a reference pointing at another word.
        words.erase(words.begin());
        const ScriptCommand* command = nullptr;
        // The search does not stop at a match, so of two commands with one name the later
        // registration is used. The pointer stays good as long as no command is added while a
        // handler runs.
        for (const ScriptCommand& c : scriptCommands())
            if (c.name == name) command = &c;
        if (!command) {
            std::fprintf(stderr, "kelvo script: %s:%d: unknown command '%s'\n",
                         sprig::printableText(sourceName).c_str(), lineNo, printable(name).c_str());
            // An unknown or badly formed command ends the script at once; the lines after it are
            // not run.
            return 2;
        }
        std::string error;
        const ScriptStatus status = command->run(*this, words, rest, error);
        if (status == ScriptStatus::BadCommand) {
            // The error quotes the line's own words: escaped like any text from a file.
            std::fprintf(stderr, "kelvo script: %s:%d: %s (usage: %s)\n", sprig::printableText(sourceName).c_str(),
                         lineNo, sprig::printableText(error).c_str(), command->usage.c_str());
            return 2;
        }
        if (status == ScriptStatus::Quit) return 0;
    }
    return 0;
}

namespace {

// Accepts whatever strtod reads as a finite number, such as -3, 0.5 or 1e3. The whole word has to
// be used up, so `12px` fails, and so do inf and nan. `out` may have been written even when the
// result is false.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// Continue here means that the count fits and the handler can go on. On a mismatch the error is
// filled in, and the caller has only to return BadCommand.
ScriptStatus needArgs(const std::vector<std::string>& args, std::size_t n, std::string& error) {
    if (args.size() != n) {
        error = "expected " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", got " +
                std::to_string(args.size());
        return ScriptStatus::BadCommand;
    }
    return ScriptStatus::Continue;
}

// Touch commands use finger 0 and run one frame after each event. X and Y are screen points (the --size area, as
// a finger on the device would give them); the director's view turns them into scene points.
ScriptStatus touchCommand(sprig::TouchPhase phase, const std::vector<std::string>& args, std::string& error) {
    // The count is checked first because the lines below index args[0] and args[1].
    if (needArgs(args, 2, error) != ScriptStatus::Continue) return ScriptStatus::BadCommand;
    double x = 0, y = 0;
    // Far off-screen is still a place a finger can be; beyond this it is a typing mistake.
    if (!parseNumber(args[0], x) || !parseNumber(args[1], y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) {
        error = "X and Y must be numbers of points";
        return ScriptStatus::BadCommand;
    }
    sprig::Director& director = sprig::Director::getInstance();
    // The touch is only queued here; the single frame run after it gives the director its turn to
    // deal with it before the next command.
    director.queueTouch(phase, 0, director.screenToScene({static_cast<float>(x), static_cast<float>(y)}));
    sprig::headless::runFrames(1);
    return ScriptStatus::Continue;
}

const RegisterScriptCommand cmdWait("wait", "wait S", [](ScriptRunner&, const auto& args, const auto&, auto& error) {
    if (needArgs(args, 1, error) != ScriptStatus::Continue) return ScriptStatus::BadCommand;
    double s = 0;
    // The upper bound keeps the frame count within reach: ten million seconds at 60 frames a
    // second is 600 million frames.
    if (!parseNumber(args[0], s) || s < 0 || s > 1e7) {
        error = "S must be a number of seconds, 0 or more";
        return ScriptStatus::BadCommand;
    }
    // Rounds to the nearest whole frame. With frames of 1/60 s, `wait 0.5` runs 30 frames, while
    // `wait 0.001` comes to 0.06 and runs none.
    sprig::headless::runFrames(std::llround(s / sprig::headless::kFrameSeconds));
    return ScriptStatus::Continue;
});

const RegisterScriptCommand cmdDown("down", "down X Y", [](ScriptRunner&, const auto& args, const auto&, auto& e) {
    return touchCommand(sprig::TouchPhase::Began, args, e);
});
const RegisterScriptCommand cmdMove("move", "move X Y", [](ScriptRunner&, const auto& args, const auto&, auto& e) {
    return touchCommand(sprig::TouchPhase::Moved, args, e);
});
const RegisterScriptCommand cmdUp("up", "up X Y", [](ScriptRunner&, const auto& args, const auto&, auto& e) {
    return touchCommand(sprig::TouchPhase::Ended, args, e);
});
const RegisterScriptCommand cmdTap("tap", "tap X Y", [](ScriptRunner&, const auto& args, const auto&, auto& e) {
    // Each half runs its own frame, so a tap takes two frames and the game sees the finger down
    // for one before it lifts. Both halves check the same words, so bad arguments stop it before
    // any touch is queued.
    if (touchCommand(sprig::TouchPhase::Began, args, e) != ScriptStatus::Continue) return ScriptStatus::BadCommand;
    return touchCommand(sprig::TouchPhase::Ended, args, e);
});
const RegisterScriptCommand cmdCancel("cancel", "cancel", [](ScriptRunner&, const auto& args, const auto&, auto& e) {
    if (needArgs(args, 0, e) != ScriptStatus::Continue) return ScriptStatus::BadCommand;
    // Cancels finger 0, the one the other touch commands use. The command takes no place, so a
    // plain zero point is passed.
    sprig::Director::getInstance().queueTouch(sprig::TouchPhase::Cancelled, 0, {0, 0});
    sprig::headless::runFrames(1);
    return ScriptStatus::Continue;
});

const RegisterScriptCommand cmdBackground("background", "background",
                                          [](ScriptRunner& r, const auto& args, const auto&, auto& e) {
                                              if (needArgs(args, 0, e) != ScriptStatus::Continue)
                                                  return ScriptStatus::BadCommand;
                                              // Calls the application directly and runs no frame;
                                              // a script that wants to see later effects has to
                                              // wait.
                                              r.app().applicationDidEnterBackground();
                                              return ScriptStatus::Continue;
                                          });
const RegisterScriptCommand cmdForeground("foreground", "foreground",
                                          [](ScriptRunner& r, const auto& args, const auto&, auto& e) {
                                              if (needArgs(args, 0, e) != ScriptStatus::Continue)
                                                  return ScriptStatus::BadCommand;
                                              r.app().applicationWillEnterForeground();
                                              return ScriptStatus::Continue;
                                          });

const RegisterScriptCommand cmdDump("dump", "dump", [](ScriptRunner& r, const auto& args, const auto&, auto& e) {
    if (needArgs(args, 0, e) != ScriptStatus::Continue) return ScriptStatus::BadCommand;
    r.answer(sprig::stateDump());
    return ScriptStatus::Continue;
});

// How scene points (the dump's) land on the screen (the touches'): screen = origin + scale * scene.
const RegisterScriptCommand cmdView("view", "view", [](ScriptRunner& r, const auto& args, const auto&, auto& e) {
    if (needArgs(args, 0, e) != ScriptStatus::Continue) return ScriptStatus::BadCommand;
    const sprig::ViewFit& view = sprig::Director::getInstance().getView();
    sprig::JsonWriter out;
    out.beginObject().key("view").beginObject();
    out.key("screen").beginArray().value(view.screen.width).value(view.screen.height).endArray();
    out.key("design").beginArray().value(view.design.width).value(view.design.height).endArray();
    out.key("scale").beginArray().value(view.scale.x).value(view.scale.y).endArray();
    out.key("origin").beginArray().value(view.origin.x).value(view.origin.y).endArray();
    out.endObject().endObject();
    r.answer(out.str());
    return ScriptStatus::Continue;
});

const RegisterScriptCommand cmdGet("get", "get KEY", [](ScriptRunner& r, const auto& args, const auto&, auto& e) {
    if (needArgs(args, 1, e) != ScriptStatus::Continue) return ScriptStatus::BadCommand;
    sprig::JsonWriter out;
    out.beginObject().field("key", args[0]).key("value");
    // A key without a stored value answers null instead of failing, so a script can tell it from a
    // stored 0 or an empty text. A stored value is written in its own type by the visit.
    if (auto v = sprig::settings().lookup(args[0])) {
        std::visit([&](const auto& x) { out.value(x); }, *v);
    } else {
        out.null();
    }
    out.endObject();
    r.answer(out.str());
    return ScriptStatus::Continue;
});

const RegisterScriptCommand
    cmdSet("set", "set KEY int|bool|text VALUE", [](ScriptRunner&, const auto& args, const std::string& rest, auto& e) {
        // A text value may be left out, which stores an empty string; int and bool need a third
        // word.
        if (args.size() < 3 && !(args.size() == 2 && args[1] == "text")) {
            e = "expected KEY, a type and a value";
            return ScriptStatus::BadCommand;
        }
        const std::string& key = args[0];
        const std::string& type = args[1];
        if (type == "int") {
            if (args.size() != 3) {
                e = "an int value is one word";
                return ScriptStatus::BadCommand;
            }
            char* end = nullptr;
            // strtol sets errno on overflow but never clears it, so an old value would make a good
            // number look bad.
            errno = 0;
            const long v = std::strtol(args[2].c_str(), &end, 10);
            // The range is compared as well because long has 64 bits on Linux machines of that
            // width: 2147483648 passes strtol without an error but does not fit an int. The test
            // of the end pointer turns down words such as `12a`.
            if (args[2].empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
                e = "'" + args[2] + "' is not a 32-bit int";
                return ScriptStatus::BadCommand;
            }
            sprig::settings().setInt(key, static_cast<int>(v));
        } else if (type == "bool") {
            if (args.size() != 3 || (args[2] != "true" && args[2] != "false" && args[2] != "1" && args[2] != "0")) {
                e = "a bool value is true, false, 1 or 0";
                return ScriptStatus::BadCommand;
            }
            sprig::settings().setBool(key, args[2] == "true" || args[2] == "1");
        } else if (type == "text") {
            // The value is the rest of the line after the type, inner spaces kept.
            std::string value;
            // rest starts with the key, so this lands just after it. For `name text  a  b` keyEnd
            // is 4, typeAt is 5, and skipping the spaces from 9 gives b = 11 and the value `a  b`.
            const std::size_t keyEnd = rest.find(key) + key.size();
            // Searching from the end of the key keeps a key that itself contains the word text
            // from being taken for the type.
            const std::size_t typeAt = rest.find("text", keyEnd);
            std::size_t b = typeAt + 4;
            while (b < rest.size() && std::isspace(static_cast<unsigned char>(rest[b]))) ++b;
            if (b < rest.size()) value = rest.substr(b);
            sprig::settings().setString(key, value);
        } else {
            e = "unknown type '" + type + "'";
            return ScriptStatus::BadCommand;
        }
        // Done after each successful set, whatever the type; the refusals above return earlier and
        // leave the store untouched.
        sprig::settings().flush();
        return ScriptStatus::Continue;
    });

const RegisterScriptCommand cmdShot("shot", "shot FILE.png", [](ScriptRunner&, const auto& args, const auto&, auto& e) {
    if (needArgs(args, 1, e) != ScriptStatus::Continue) return ScriptStatus::BadCommand;
    std::string error;
    // A shot that fails is logged and the script goes on, so it does not change the exit status;
    // only a wrong number of arguments stops the run.
    if (!sprig::headless::takeShot(args[0], error)) sprig::log("shot %s: %s", args[0].c_str(), error.c_str());
    return ScriptStatus::Continue;
});

const RegisterScriptCommand cmdQuit("quit", "quit", [](ScriptRunner&, const auto& args, const auto&, auto& e) {
    if (needArgs(args, 0, e) != ScriptStatus::Continue) return ScriptStatus::BadCommand;
    // run turns this into exit status 0 without reading the lines that follow.
    return ScriptStatus::Quit;
});

}  // namespace
}  // namespace kelvo
