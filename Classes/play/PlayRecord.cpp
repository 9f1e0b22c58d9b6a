// PlayRecord: an event's text by kind, and the bounded log of the level's events.
#include "play/PlayRecord.h"

#include <string_view>

namespace kelvo {
namespace {

bool gCapture = false;

// Texts are built by appending: GCC 12 at -O3 misreads `"literal" + std::string` as an overlapping copy
// (-Wrestrict).
struct Text {
    std::string s;
    Text& operator<<(std::string_view v) {
        s.append(v);
        return *this;
    }
    Text& operator<<(int v) {
        s.append(std::to_string(v));
        return *this;
    }
    Text& operator<<(std::size_t v) {
        s.append(std::to_string(v));
        return *this;
    }
    Text& operator<<(TilePostion c) { return *this << c.x << "," << c.y; }
};

// A change: "+5", "-1", "+0".
std::string signedValue(int v) {
    Text t;
    if (v >= 0) t << "+";
    return (t << v).s;
}

std::string placedWhy(int why) {
    switch (why) {
    case Placed_Build:
        return "build";
    case Placed_Refill:
        return "refill";
    case Placed_Special:
        return "special";
    case Placed_Brush:
        return "brush";
    case Placed_Reshuffle:
        return "reshuffle";
    default:
        return std::to_string(why);
    }
}

}  // namespace

std::optional<std::string> eventText(const LevelEvent& e) {
    // No default: a new kind of event must be placed here, as a rule's decision or as a look.
    switch (e.kind) {
    case LevelEventKind::Cleared:
        return (Text{} << "cleared " << e.cell << " " << e.gid << " by " << e.value).s;
    case LevelEventKind::Placed:
        return (Text{} << "placed " << e.cell << " " << e.gid << " " << placedWhy(e.value)).s;
    case LevelEventKind::Fell:
        return (Text{} << "fell " << e.cell << " " << e.to).s;
    case LevelEventKind::Swapped:
        return (Text{} << "swapped " << e.cell << " " << e.to).s;
    case LevelEventKind::SwapRefused:
        return (Text{} << "refused " << e.cell << " " << e.to).s;
    case LevelEventKind::SpecialSetOff:
        return (Text{} << "set off " << e.cell << " kind " << e.value).s;
    case LevelEventKind::Blast:
        return (Text{} << "blast " << e.cell << " " << e.value).s;
    case LevelEventKind::ColourSweep:
        return (Text{} << "sweep " << e.cell << " " << e.value).s;
    case LevelEventKind::Score:
        return (Text{} << "score " << signedValue(e.value) << " = " << e.total).s;
    case LevelEventKind::Moves:
        return (Text{} << "moves " << signedValue(e.value) << " = " << e.total).s;
    case LevelEventKind::ScorePicture:
        return (Text{} << "picture " << e.cell << " " << e.value).s;  // a random variant: a draw of the rules
    case LevelEventKind::Busy:
        return "busy";
    case LevelEventKind::BoardFree:
        return "free";
    case LevelEventKind::Hint:
        return (Text{} << "hint " << e.cells[0] << " " << e.cells[1] << " " << e.cells[2]).s;
    case LevelEventKind::HintCleared:
        return "hint gone";
    case LevelEventKind::NoMoveNotice:
        return "no-move notice";
    case LevelEventKind::NoMoveNoticeGone:
        return "notice gone";
    case LevelEventKind::Outcome:
        return (Text{} << "outcome " << e.value << " stars, score " << e.total).s;
    case LevelEventKind::Effect:
    case LevelEventKind::Sound:
        return std::nullopt;
    }
    return std::nullopt;
}

void EventLog::setCapture(bool on) { gCapture = on; }

bool EventLog::capturing() { return gCapture; }

void EventLog::add(const std::vector<LevelEvent>& events) {
    if (!gCapture) {
        return;
    }
    for (const LevelEvent& e : events) {
        if (_kept.size() < kMostKept) {
            _kept.push_back(e);
        } else {
            ++_dropped;
        }
    }
}

std::vector<std::string> EventLog::take() {
    std::vector<std::string> out;
    out.reserve(_kept.size());
    for (const LevelEvent& e : _kept) {
        if (std::optional<std::string> text = eventText(e)) {
            out.push_back(std::move(*text));
        }
    }
    if (_dropped > 0) {
        out.push_back((Text{} << "(" << _dropped << " more events dropped)").s);
    }
    _kept.clear();
    _dropped = 0;
    return out;
}

}  // namespace kelvo
