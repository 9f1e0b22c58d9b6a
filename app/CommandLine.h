// The option syntax shared by the kelvo subcommands: `--opt=value` or `--opt value`, and the value parsers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sprig/Types.h"

namespace kelvo::cmdline {

// One command-line word split at its first '=' when it is a long option ("--size=480x800").
struct OptionWord {
    std::string name;
    std::string value;         // the inline value, if any
    bool inlineValue = false;  // "--opt=" has an inline value that is empty, which differs from no value
};

OptionWord splitOption(const std::string& arg);

// The value of the option at args[i]: its inline value, or the next word (then i moves past it).
// nullopt when the option is the last word and has no inline value.
std::optional<std::string> takeValue(const std::vector<std::string>& args, std::size_t& i, const OptionWord& word);

// "WxH" in points, each side 1 to 16384; nullopt for anything else (trailing text, signs, overflow).
std::optional<sprig::Size> parseSize(const std::string& text);

// A whole positive decimal number; nullopt for anything else.
std::optional<long long> parsePositive(const std::string& text);

}  // namespace kelvo::cmdline
