// The option syntax shared by the kelvo subcommands and its value parsers.
#include "CommandLine.h"

#include <charconv>

namespace kelvo::cmdline {

OptionWord splitOption(const std::string& arg) {
    OptionWord word{arg, {}, false};
    if (arg.rfind("--", 0) != 0) return word;
    if (const auto eq = arg.find('='); eq != std::string::npos) {
        word.name = arg.substr(0, eq);
        word.value = arg.substr(eq + 1);
        word.inlineValue = true;
    }
    return word;
}

std::optional<std::string> takeValue(const std::vector<std::string>& args, std::size_t& i, const OptionWord& word) {
    if (word.inlineValue) return word.value;
    if (i + 1 >= args.size()) return std::nullopt;
    return args[++i];
}

namespace {

// A run of decimal digits only (from_chars alone would take a leading '-').
std::optional<long long> digits(const char* first, const char* last) {
    if (first == last || *first < '0' || *first > '9') return std::nullopt;
    long long n = 0;
    const auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc{} || end != last) return std::nullopt;
    return n;
}

}  // namespace

std::optional<sprig::Size> parseSize(const std::string& text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const char* s = text.data();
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

}  // namespace kelvo::cmdline
