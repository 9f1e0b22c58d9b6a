// PlayRecord: the level's events as short texts that say what the rules decided (kinds, cells, candies, points and
// random variants, never how it looks or sounds), and the log that keeps them for a reader such as `kelvo script`.
#pragma once

#include "play/LevelEvent.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

// One event as text, e.g. "cleared 3,4 31 by 0" or "score +60 = 540"; none for an event that only chooses a
// picture, an effect or a sound (the view's business, free to change without changing play).
std::optional<std::string> eventText(const LevelEvent& e);

// The level's events since the last take, kept only while capture is on (the script runner turns it on; a level
// played in a window keeps nothing). Bounded: past kMostKept events the rest are counted, not kept.
class EventLog {
public:
    static constexpr std::size_t kMostKept = 20000;

    static void setCapture(bool on);
    static bool capturing();

    void add(const std::vector<LevelEvent>& events);
    // The kept events' texts in order, then "(N more events dropped)" when some were not kept; empties the log.
    std::vector<std::string> take();

private:
    std::vector<LevelEvent> _kept;
    std::size_t _dropped = 0;
};

}  // namespace kelvo
