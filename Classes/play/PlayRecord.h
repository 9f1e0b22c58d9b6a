// PlayRecord: the level's events as short texts that say what the rules decided (kinds, cells, candies, points and
// random variants, never how it looks or sounds), and the log that keeps them for a reader such as `kelvo script`.
#pragma once

#include "play/LevelEvent.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kelvo {

// An event as texts, e.g. "score +60 = 540" or "spent 1002 x1, 0 left"; a cleared candy gives two, its score
// picture drawn ("picture 3,4 2") and then the clearing ("cleared 3,4 31 by 0"). None for what the clearing after
// it tells anyway (a run the cascade found); a line's look drawn is left out too, its draw showing in the
// candies drawn after it.
std::vector<std::string> eventTexts(const LevelEvent& e);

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
