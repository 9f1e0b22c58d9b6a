// PlayRecord: an event's text by kind, and the bounded log of the level's events.
#include "play/PlayRecord.h"

namespace kelvo {
namespace {

bool gCapture = false;

std::string at(TilePostion c) { return std::to_string(c.x) + "," + std::to_string(c.y); }

std::string signedValue(int v) { return (v >= 0 ? "+" : "") + std::to_string(v); }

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
        return "cleared " + at(e.cell) + " " + std::to_string(e.gid) + " by " + std::to_string(e.value);
    case LevelEventKind::Placed:
        return "placed " + at(e.cell) + " " + std::to_string(e.gid) + " " + placedWhy(e.value);
    case LevelEventKind::Fell:
        return "fell " + at(e.cell) + " " + at(e.to);
    case LevelEventKind::Swapped:
        return "swapped " + at(e.cell) + " " + at(e.to);
    case LevelEventKind::SwapRefused:
        return "refused " + at(e.cell) + " " + at(e.to);
    case LevelEventKind::SpecialSetOff:
        return "set off " + at(e.cell) + " kind " + std::to_string(e.value);
    case LevelEventKind::Blast:
        return "blast " + at(e.cell) + " " + std::to_string(e.value);
    case LevelEventKind::ColourSweep:
        return "sweep " + at(e.cell) + " " + std::to_string(e.value);
    case LevelEventKind::Score:
        return "score " + signedValue(e.value) + " = " + std::to_string(e.total);
    case LevelEventKind::Moves:
        return "moves " + signedValue(e.value) + " = " + std::to_string(e.total);
    case LevelEventKind::ScorePicture:
        return "picture " + at(e.cell) + " " + std::to_string(e.value);  // a random variant: a draw of the rules
    case LevelEventKind::Busy:
        return "busy";
    case LevelEventKind::BoardFree:
        return "free";
    case LevelEventKind::Hint:
        return "hint " + at(e.cells[0]) + " " + at(e.cells[1]) + " " + at(e.cells[2]);
    case LevelEventKind::HintCleared:
        return "hint gone";
    case LevelEventKind::NoMoveNotice:
        return "no-move notice";
    case LevelEventKind::NoMoveNoticeGone:
        return "notice gone";
    case LevelEventKind::Outcome:
        return "outcome " + std::to_string(e.value) + " stars, score " + std::to_string(e.total);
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
        out.push_back("(" + std::to_string(_dropped) + " more events dropped)");
    }
    _kept.clear();
    _dropped = 0;
    return out;
}

}  // namespace kelvo
