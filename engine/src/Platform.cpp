// The platform clock, the local-date parser, the device language and the user's data directory.
#include "sprig/Platform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sprig {

double Clock::gameTime() const { return static_cast<double>(fixedFrames_) * fixedStep_ + otherTime_; }

void Clock::advanceFrame(double dt) {
    ++frames_;
    // Frames of the fixed length are counted rather than summed, so 60 frames are exactly one second.
    if (fixedStep_ > 0 && dt == fixedStep_) {
        ++fixedFrames_;
    } else {
        otherTime_ += dt;
    }
    pinnedOffset_ += dt;
}

void Clock::advanceIdle(double seconds) {
    if (seconds > 0) pinnedOffset_ += seconds;
}

std::time_t Clock::now() const {
    if (!pinned_) return std::time(nullptr);
    // Small epsilon: 60 frames of 1/60 s summed may land a hair below the whole second.
    return static_cast<std::time_t>(pinnedStart_ + static_cast<long long>(std::floor(pinnedOffset_ + 1e-6)));
}

LocalDate Clock::localDate() const {
    const std::time_t t = now();
    std::tm tm{};
    if (pinned_) {
        gmtime_r(&t, &tm);  // a pinned clock is zone-free: it shows the date it was set to
    } else {
        localtime_r(&t, &tm);
    }
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void Clock::setWallClock(const LocalDate& d) {
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = d.hour;
    tm.tm_min = d.min;
    tm.tm_sec = d.sec;
    pinned_ = true;
    pinnedStart_ = static_cast<long long>(timegm(&tm));
    pinnedOffset_ = 0;
}

void Clock::useRealWallClock() {
    pinned_ = false;
    pinnedOffset_ = 0;
}

void Clock::reset() { *this = Clock(); }

Clock& clock() {
    static Clock c;
    return c;
}

std::optional<LocalDate> parseLocalDate(const std::string& text) {
    LocalDate d;
    char tail = 0;
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &d.year, &d.month, &d.day, &d.hour, &d.min, &d.sec,
                    &tail) != 6)
        return std::nullopt;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1970 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1] || d.hour > 23 ||
        d.min > 59 || d.sec > 59)
        return std::nullopt;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    if (d.month == 2 && d.day == 29 && !leap) return std::nullopt;
    return d;
}

namespace {
std::string gLanguageOverride;

const char* envValue(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

// "zh_CN.UTF-8@mod" -> "zh"; empty for C / POSIX.
std::string languageOf(std::string locale) {
    const auto cut = locale.find_first_of(".@");
    if (cut != std::string::npos) locale.erase(cut);
    if (locale == "C" || locale == "POSIX") return {};
    const auto us = locale.find('_');
    if (us != std::string::npos) locale.erase(us);
    return locale;
}
}  // namespace

void setLanguageOverride(const std::string& code) { gLanguageOverride = code; }

std::string deviceLanguage() {
    if (!gLanguageOverride.empty()) return gLanguageOverride;
    // The locale in effect for messages decides whether LANGUAGE counts at all.
    const char* locale = envValue("LC_ALL");
    if (!locale) locale = envValue("LC_MESSAGES");
    if (!locale) locale = envValue("LANG");
    const std::string localeLang = locale ? languageOf(locale) : std::string();
    if (!localeLang.empty()) {
        if (const char* list = envValue("LANGUAGE")) {
            std::string all(list);
            std::size_t start = 0;
            while (start <= all.size()) {
                const auto colon = all.find(':', start);
                const std::string entry =
                    all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
                const std::string lang = languageOf(entry);
                if (!lang.empty()) return lang;
                if (colon == std::string::npos) break;
                start = colon + 1;
            }
        }
        return localeLang;
    }
    return "en";
}

std::string defaultDataDirectory() {
    const char* xdg = envValue("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;  // a relative XDG path is invalid and ignored
    } else if (const char* home = envValue("HOME")) {
        base = std::string(home) + "/.local/share";
    } else {
        return std::string();  // no folder of the user's own: the caller says so rather than share one
    }
    return base + "/kelvo";
}

}  // namespace sprig
