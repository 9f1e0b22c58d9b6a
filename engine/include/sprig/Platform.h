// The one platform clock (game time and wall clock) and the device language. The game asks these, never time().
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace sprig {

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int min = 0;
    int sec = 0;
    bool operator==(const LocalDate&) const = default;
};

// Game time advances with every frame the director runs. The wall clock is the real one, unless it was pinned
// with setWallClock() (headless runner's --clock, tests); a pinned clock then advances with game time and with
// idle time (advanceIdle), and is zone-free: localDate() gives back exactly the date it was set to.
class Clock {
public:
    // Seconds of game time since start-up.
    double gameTime() const;
    long long frames() const { return frames_; }
    std::time_t now() const;
    LocalDate localDate() const;

    // Called by the director once per frame.
    void advanceFrame(double dt);
    // Time that passes with no frame running (the frame loop stopped while in the background).
    void advanceIdle(double seconds);
    // Frames of exactly this length are summed without drift (the headless 1/60 s step).
    void setFixedStep(double seconds) { fixedStep_ = seconds; }

    void setWallClock(const LocalDate& localNow);
    void useRealWallClock();
    bool isWallClockPinned() const { return pinned_; }

    void reset();

private:
    double fixedStep_ = 0;
    long long fixedFrames_ = 0;
    double otherTime_ = 0;
    long long frames_ = 0;
    bool pinned_ = false;
    long long pinnedStart_ = 0;
    double pinnedOffset_ = 0;
};

Clock& clock();

// Parses "YYYY-MM-DDTHH:MM:SS"; nullopt when malformed or out of range.
std::optional<LocalDate> parseLocalDate(const std::string& text);

// The device's language code ("en", "zh", ...): the override if set, else from the environment in gettext order
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; LANGUAGE is ignored when the locale is C). "zh_CN.UTF-8" gives "zh".
// Falls back to "en".
std::string deviceLanguage();
// An empty code removes the override.
void setLanguageOverride(const std::string& code);

// The user's data directory for saves: $XDG_DATA_HOME/kelvo (absolute only) or ~/.local/share/kelvo; empty when
// neither XDG_DATA_HOME nor HOME is set (see kNoDataDirectory).
std::string defaultDataDirectory();
// What a program says when defaultDataDirectory() is empty and no folder was given.
inline constexpr const char* kNoDataDirectory =
    "no folder for saves: XDG_DATA_HOME is not an absolute path and HOME is not set (set one, or give --data-dir DIR)";

}  // namespace sprig
