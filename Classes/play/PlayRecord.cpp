// PlayRecord: an event's text by kind, and the bounded log of the level's events.
#include "play/PlayRecord.h"

#include <string_view>

namespace kelvo {
namespace {

// Turns level events into short text lines and keeps them until a reader takes them. Events enter
// through add(), are stored as they came and are worded by eventTexts() only when take() runs,
// which also empties the log. The capture switch is one flag shared by every EventLog, so it must
// be on before add() is called for anything to be kept.
bool gCapture = false;

// Texts are built by appending: GCC 12 at -O3 misreads `"literal" + std::string` as an overlapping copy
// (-Wrestrict).
struct Text {
    std::string s;
    // Each overload returns the same Text, so a chain can start from a temporary; the finished
    // string is copied out of it before the statement ends.
    Text& operator<<(std::string_view v) {
        s.append(v);
        return *this;
    }
    Text& operator<<(int v) {
        s.append(std::to_string(v));
        return *this;
    }
    // Takes counts such as the dropped total at full width, without narrowing them to int.
    Text& operator<<(std::size_t v) {
        s.append(std::to_string(v));
        return *this;
    }
    Text& operator<<(TilePostion c) { return *this << c.x << "," << c.y; }
};

// A change: "+5", "-1", "+0".
std::string signedValue(int v) {
    Text t;
    // Negative numbers already bring their own minus from to_string, so a sign is added only from
    // zero up.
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
        // A reason without a word here still shows in the record, as its number.
        return std::to_string(why);
    }
}

}  // namespace

std::vector<std::string> eventTexts(const LevelEvent& e) {
    // No default: a new kind of event must be placed here, with its text or as one the record leaves out.
    auto one = [](const Text& t) { return std::vector<std::string>{t.s}; };
    switch (e.kind) {
    case LevelEventKind::Cleared:
        // The one kind that yields two texts, the picture before the clearing.
        return {(Text{} << "picture " << e.cell << " " << e.variant).s,
                (Text{} << "cleared " << e.cell << " " << e.gid << " by " << e.value).s};
    case LevelEventKind::Placed:
        return one(Text{} << "placed " << e.cell << " " << e.gid << " " << placedWhy(e.value));
    case LevelEventKind::Fell:
        return one(Text{} << "fell " << e.cell << " " << e.to);
    case LevelEventKind::Swapped:
        return one(Text{} << "swapped " << e.cell << " " << e.to);
    case LevelEventKind::SwapRefused:
        return one(Text{} << "refused " << e.cell << " " << e.to);
    case LevelEventKind::SpecialSetOff:
        return one(Text{} << "set off " << e.cell << " kind " << e.value);
    case LevelEventKind::Blast:
        return one(Text{} << "blast " << e.cell << " " << e.value);
    case LevelEventKind::ColourSweep:
        return one(Text{} << "sweep " << e.cell << " " << e.value);
    case LevelEventKind::CascadeRun:
        return {};
    case LevelEventKind::Score:
        return one(Text{} << "score " << signedValue(e.value) << " = " << e.total);
    case LevelEventKind::Moves:
        // A move spent with 12 left, value -1 and total 12, reads "moves -1 = 12".
        return one(Text{} << "moves " << signedValue(e.value) << " = " << e.total);
    case LevelEventKind::Busy:
        return {"busy"};
    case LevelEventKind::BoardFree:
        return {"free"};
    case LevelEventKind::Hint:
        return one(Text{} << "hint " << e.cells[0] << " " << e.cells[1] << " " << e.cells[2]);
    case LevelEventKind::HintCleared:
        return {"hint gone"};
    case LevelEventKind::NoMoveNotice:
        return {"no-move notice"};
    case LevelEventKind::NoMoveNoticeGone:
        return {"notice gone"};
    case LevelEventKind::Outcome:
        return one(Text{} << "outcome " << e.value << " stars, score " << e.total);
    case LevelEventKind::ItemPressed:
        return one(Text{} << "item " << e.value << " pressed");
    case LevelEventKind::ToolChosen:
        return one(Text{} << "tool " << e.value);
    case LevelEventKind::ItemSpent:
        return one(Text{} << "spent " << e.value << " x" << e.count << ", " << e.total << " left");
    case LevelEventKind::ItemOffered:
        return one(Text{} << "offered " << e.value);
    case LevelEventKind::Continued:
        return {"continued"};
    }
    // Reached only by a kind that matches no case; it adds no text.
    return {};
}

// Switching capture off leaves events already kept in place; a later take() still returns them.
void EventLog::setCapture(bool on) { gCapture = on; }

bool EventLog::capturing() { return gCapture; }

void EventLog::add(const std::vector<LevelEvent>& events) {
    if (!gCapture) {
        return;
    }
    for (const LevelEvent& e : events) {
        // The bound counts events, not texts, and keeps the earliest: of 20005 events added since
        // the last take, the first 20000 stay and 5 are counted.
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
        // The vector returned by eventTexts lives until this inner loop ends and belongs to nobody
        // else, so its strings can be moved out.
        for (std::string& text : eventTexts(e)) {
            out.push_back(std::move(text));
        }
    }
    if (_dropped > 0) {
        out.push_back((Text{} << "(" << _dropped << " more events dropped)").s);
    }
    // Both are reset together, so the next take reports only what came after this one.
    _kept.clear();
    _dropped = 0;
    return out;
}

}  // namespace kelvo
