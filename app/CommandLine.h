// The option syntax shared by the kelvo subcommands (`--opt=value` or `--opt value`), the value parsers, the one
// options loop of `play` and `script`, and the words every subcommand uses for a path that is not there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sprig/Platform.h"
#include "sprig/Types.h"
#include "sprig/ViewFit.h"

namespace kelvo::cmdline {

// One command-line word split at its first '=' when it is a long option ("--size=480x800").
struct OptionWord {
    std::string name;
    std::string value;         // the inline value, if any
    bool inlineValue = false;  // "--opt=" has an inline value that is empty, which differs from no value
};

OptionWord splitOption(const std::string& arg);

// The value of the option at args[i]: its inline value, or the next word (then i moves past it).
// nullopt when the option has no inline value and is the last word or followed by another "--" option.
std::optional<std::string> takeValue(const std::vector<std::string>& args, std::size_t& i, const OptionWord& word);

// "WxH" in points, each side 1 to 16384; nullopt for anything else (trailing text, signs, overflow).
std::optional<sprig::Size> parseSize(const std::string& text);

// A whole positive decimal number; nullopt for anything else.
std::optional<long long> parsePositive(const std::string& text);

// The options of the commands that start the game (`kelvo play`, `kelvo script`).
struct GameOptions {
    std::string dataDir;                           // --data-dir, else the user's data folder (see resolve)
    std::string assetsDir;                         // --assets (empty: none)
    std::string lang;                              // --lang (empty: the device's)
    sprig::Size size{480, 800};                    // --size
    sprig::FitPolicy fit = sprig::FitPolicy::Fit;  // --fit
    std::optional<sprig::LocalDate> clock;         // --clock (script only)
    std::optional<long long> frames;               // --frames (play only)
    std::vector<std::string> operands;             // the words that are not options, in order
    bool help = false;                             // --help or -h
};

// The options a command takes besides --data-dir, --assets, --lang and --size.
struct GameOptionSet {
    bool clock = false;
    bool frames = false;
};

// Reads the command line into `out`. Returns the one-line reason for a bad command line, or nullopt. "-" alone is
// an operand (standard input); "--" ends the options, so every word after it is an operand.
std::optional<std::string> parseGameOptions(const std::vector<std::string>& args, GameOptionSet accepted,
                                            GameOptions& out);

// "1 map", "2 maps": a count with its noun agreeing (`many` defaults to `one` + "s").
std::string countOf(long long n, const std::string& one, const std::string& many = "");

// Settles what the options name on the machine: the data folder defaults to the user's (an error when there is
// none), and the --assets folder must exist. Returns the one-line reason, or nullopt.
std::optional<std::string> resolve(GameOptions& options);

// The reason a path named on a command line cannot be used as a file (or, with `folder`, as a folder): missing,
// or the other kind; nullopt when it is usable. Every subcommand words these alike.
std::optional<std::string> unusablePath(const std::string& path, bool folder);

}  // namespace kelvo::cmdline
