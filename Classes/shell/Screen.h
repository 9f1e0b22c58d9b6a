// Screen: what every full screen carries for the navigator: its id, the controls dialogs may hold, its dialog stack.
#pragma once

#include <vector>

#include "shell/Tags.h"
#include "sprig/Node.h"

namespace sprig {
class Layer;
class Menu;
}  // namespace sprig

namespace kelvo {

class DialogLayer;

enum class ScreenId { Title, WorldMap, Level };

// The parts of a screen that stop taking touches while a dialog holds them.
using ControlSet = unsigned;
namespace control {
inline constexpr ControlSet kNone = 0;
inline constexpr ControlSet kMainMenu = 1;    // the screen's main menu (tag 50)
inline constexpr ControlSet kLevelIcons = 2;  // the world map's level-icon menu
inline constexpr ControlSet kMapDrag = 4;     // the world map's level map following a finger
inline constexpr ControlSet kBoard = 8;       // the level's board taking swaps and tool uses
}  // namespace control

// A screen's controls; a screen without one of them leaves it null.
struct Controls {
    sprig::Menu* mainMenu = nullptr;
    sprig::Menu* levelIcons = nullptr;
    sprig::Layer* mapDrag = nullptr;
    sprig::Layer* board = nullptr;
};

// A screen layer derives from sprig::Layer and from this. The stack and the holds live here, with the screen, so
// they go when it goes; only the navigator reads or changes them.
class Screen {
public:
    explicit Screen(ScreenId id) : id_(id) {}
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    ScreenId screenId() const { return id_; }

protected:
    // Names the controls; a screen calls it once its build step has made them.
    void setControls(const Controls& controls) { controls_ = controls; }

private:
    friend class Navigator;

    // A dialog on the stack: its node (a child of the screen), the dialog layer inside it, and the controls it
    // still holds.
    struct Entry {
        DialogId id;
        sprig::RefPtr<sprig::Node> node;
        DialogLayer* dialog;
        ControlSet holds;
    };

    ScreenId id_;
    Controls controls_;
    std::vector<Entry> stack_;                 // bottom first, in the order the dialogs were pushed
    ControlSet screenHolds_ = control::kNone;  // held by the screen itself (the level's end)
};

}  // namespace kelvo
