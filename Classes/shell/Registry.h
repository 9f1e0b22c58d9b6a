// The registry: for each screen id the factory that makes it, for each dialog id its factory, entrance and holds.
#pragma once

#include <optional>

#include "shell/Navigator.h"

namespace sprig {
class Action;
class Layer;
}  // namespace sprig

namespace kelvo {

class Layout;

struct ScreenEntry {
    ScreenId id;
    sprig::Scene* (*make)(const ScreenArgs& args);
};

struct DialogEntry {
    DialogId id;
    // What the screens' controls do while it is shown.
    ControlSet holds;
    // The dialog's scene node, made with its opener (the screen) and the screen's id.
    sprig::Scene* (*make)(sprig::Layer* opener, ScreenId screen, const DialogArgs& args);
    // The entrance action run on the node before it is added; null for none.
    sprig::Action* (*entrance)(const Layout& layout, const DialogArgs& args);
    // A dialog pushed right after this one and popped with it by popAll (the side menu's corner button).
    std::optional<DialogId> companion = std::nullopt;
};

// Null (with a log line) for an id without a registration.
const ScreenEntry* screenEntry(ScreenId id);
const DialogEntry* dialogEntry(DialogId id);

}  // namespace kelvo
