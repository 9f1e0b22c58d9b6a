// The option syntax shared by the kelvo subcommands, its value parsers and the game commands' options loop.
#include "CommandLine.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace kelvo::cmdline {

// Command words are split into options and operands, and option values are checked and stored in
// GameOptions. parseGameOptions drives this: it cuts a word with splitOption, fetches the value
// with takeValue and hands it to the parser for that option; resolve then completes the parsed
// options. An empty result means success from parseGameOptions, resolve and unusablePath, whose
// text is an error message, but failure from takeValue and the value parsers.
OptionWord splitOption(const std::string& arg) {
    OptionWord word{arg, {}, false};
    if (arg.rfind("--", 0) != 0) return word;
    // The cut is at the first '=', so `--lang=a=b` gives the value "a=b".
    if (const auto eq = arg.find('='); eq != std::string::npos) {
        word.name = arg.substr(0, eq);
        word.value = arg.substr(eq + 1);
        word.inlineValue = true;
    }
    return word;
}

std::optional<std::string> takeValue(const std::vector<std::string>& args, std::size_t& i, const OptionWord& word) {
    // An inline value may be empty, as in `--lang=`; parseGameOptions refuses it.
    if (word.inlineValue) return word.value;
    // The next word is another option, not this one's value: `--lang --data-dir D` lacks a language rather than
    // naming one "--data-dir" (a value that starts with "--" can still be given as --opt=--value).
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return std::nullopt;
    // Moving the caller's index past the value keeps its loop from reading that word again as an
    // operand.
    return args[++i];
}

namespace {

// A run of decimal digits only (from_chars alone would take a leading '-').
std::optional<long long> digits(const char* first, const char* last) {
    if (first == last || *first < '0' || *first > '9') return std::nullopt;
    long long n = 0;
    const auto [end, ec] = std::from_chars(first, last, n);
    // A number too large for long long sets ec, and trailing characters, as in "12a", leave end
    // short of last.
    if (ec != std::errc{} || end != last) return std::nullopt;
    return n;
}

}  // namespace

std::optional<sprig::Size> parseSize(const std::string& text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const char* s = text.data();
    // "480x800" splits at index 3 into 480 and 800. "480x" fails on its empty height, and "1x2x3"
    // on the 'x' left in "2x3".
    const auto w = digits(s, s + x);
    const auto h = digits(s + x + 1, s + text.size());
    if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return std::nullopt;
    return sprig::Size{static_cast<float>(*w), static_cast<float>(*h)};
}

std::optional<long long> parsePositive(const std::string& text) {
    const auto n = digits(text.data(), text.data() + text.size());
    if (!n || *n < 1) return std::nullopt;
    return n;
}

std::optional<std::string> parseGameOptions(const std::vector<std::string>& args, GameOptionSet accepted,
                                            GameOptions& out) {
    // The first error ends the loop, with the options before it already stored in out. A repeated
    // option keeps its last value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            out.operands.insert(out.operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        const OptionWord word = splitOption(args[i]);
        const std::string& arg = word.name;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        // A lone "-" and an empty word count as operands.
        if (arg.size() < 2 || arg[0] != '-') {
            out.operands.push_back(arg);
            continue;
        }
        // An option this command does not accept is reported as unknown, before its value is
        // looked for.
        const bool known = arg == "--data-dir" || arg == "--assets" || arg == "--lang" || arg == "--size" ||
                           arg == "--fit" || (accepted.clock && arg == "--clock") ||
                           (accepted.frames && arg == "--frames");
        if (!known) return "unknown option '" + arg + "'";
        const std::optional<std::string> taken = takeValue(args, i, word);
        if (!taken) return arg + " needs a value";
        const std::string& value = *taken;
        if (value.empty()) return arg + " needs a non-empty value";
        if (arg == "--data-dir") {
            out.dataDir = value;
        } else if (arg == "--assets") {
            out.assetsDir = value;
        } else if (arg == "--lang") {
            out.lang = value;
        } else if (arg == "--size") {
            const auto size = parseSize(value);
            if (!size) return "--size wants WxH in points, not '" + value + "'";
            out.size = *size;
        } else if (arg == "--fit") {
            const auto fit = sprig::parseFitPolicy(value);
            if (!fit) return "--fit wants fit or stretch, not '" + value + "'";
            out.fit = *fit;
        } else if (arg == "--clock") {
            out.clock = sprig::parseLocalDate(value);
            if (!out.clock) return "--clock wants YYYY-MM-DDTHH:MM:SS, not '" + value + "'";
        } else {
            // Only --frames gets this far, so an option added to the known list needs its own
            // branch above.
            out.frames = parsePositive(value);
            if (!out.frames) return "--frames wants a positive number";
        }
    }
    return std::nullopt;
}

std::string countOf(long long n, const std::string& one, const std::string& many) {
    // With an empty `many`, 1 and "level" give "1 level", while 0 or 2 give "0 levels" or "2
    // levels".
    return std::to_string(n) + " " + (n == 1 ? one : many.empty() ? one + "s" : many);
}

std::optional<std::string> resolve(GameOptions& options) {
    if (options.dataDir.empty()) options.dataDir = sprig::defaultDataDirectory();
    // Still empty here means that neither the option nor the platform default gave a folder.
    if (options.dataDir.empty()) return std::string(sprig::kNoDataDirectory);
    if (!options.assetsDir.empty()) {
        if (auto why = unusablePath(options.assetsDir, true)) return "--assets " + *why;
    }
    return std::nullopt;
}

std::optional<std::string> unusablePath(const std::string& path, bool folder) {
    std::error_code ec;
    // The error_code form does not throw on a failed lookup. Links are followed, so a link to a
    // folder counts as a folder.
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return path + ": no such " + (folder ? "folder" : "file");
    const bool isFolder = std::filesystem::is_directory(status);
    if (folder && !isFolder) return path + ": is not a folder";
    if (!folder && isFolder) return path + ": is a folder, not a file";
    return std::nullopt;
}

}  // namespace kelvo::cmdline
