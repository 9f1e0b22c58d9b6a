// Navigator: makes screens by id and replaces the running one; pushes and pops each screen's dialogs.
//
// Screens and dialogs never include one another's headers to open one another: they name a screen or dialog by
// its id, and the navigator makes it through the registry (shell/Registry.h), the one place that knows the classes.
// Every dialog goes onto the stack of the screen it lies over and is added to that screen (z-order 10, its id as
// tag) with the entrance its registration gives. Whether the screen's controls (main menu, level icons, map drag,
// board) take touches follows from the stack: a control is on while no dialog on the stack, nor the screen itself,
// holds it. A dialog holds what its registration says from its push to its pop, less what it gives back while
// still shown. Dialogs do not take touches from one another: a dialog's buttons stay live under one it opens.
#pragma once

#include "shell/Screen.h"
#include "shell/Tags.h"

namespace sprig {
class Node;
class Scene;
}  // namespace sprig

namespace kelvo {

class DialogLayer;

// What a screen is made with.
struct ScreenArgs {
    int level = 0;  // the level screen: which level (out of range: the nearest one, with a log line)
};

// What a dialog is made with; each dialog reads the fields it needs.
struct DialogArgs {
    int level = 0;           // the pre-level, end-of-level and quit dialogs, the side menu in a level
    int item = 0;            // the item purchase dialog: which item
    float entranceTime = 0;  // where the opener sets the entrance's pace: its move's duration (0: the dialog's own)
};

class Navigator {
public:
    // A scene holding the screen (empty when the screen cannot be built); showScreen runs a new one in place of the
    // running one at the end of the frame.
    static sprig::Scene* makeScreen(ScreenId id, const ScreenArgs& args = {});
    static void showScreen(ScreenId id, const ScreenArgs& args = {});

    // Pushes a dialog onto the stack of the screen that `from` (a screen, a dialog on it, or a node inside it)
    // belongs to, and returns its node; null, with a log line, when there is no screen or the dialog's build
    // step fails (nothing is then added and nothing held). A dialog with a companion pushes it right after.
    static sprig::Node* push(sprig::Node* from, DialogId id, const DialogArgs& args = {});
    // The dialog's own close: its node leaves the stack and the screen at once (it lives on until the frame ends,
    // so a handler of the dialog may call this), and the controls it held come back unless another holds them.
    static void pop(DialogLayer* dialog);
    // Pops every dialog of this id, and of its companion, without their handlers.
    static void popAll(sprig::Node* from, DialogId id);
    // Whether a dialog of this id is on the stack.
    static bool isShown(const sprig::Node* from, DialogId id);
    // Closes the top dialog of this id as its own close button would (DialogLayer::dismiss); false when none.
    static bool dismiss(sprig::Node* from, DialogId id);
    // A dialog still shown gives back controls it held.
    static void giveBack(DialogLayer* dialog, ControlSet controls);

    // The screen itself holds controls (the level once its outcome is known), and releases them.
    static void holdScreen(sprig::Node* from, ControlSet controls);
    static void releaseScreen(sprig::Node* from, ControlSet controls);

    // The screen `node` belongs to: the node itself or its nearest ancestor that is a screen; null if none.
    static Screen* screenOf(const sprig::Node* node);

private:
    static void applyControls(Screen& screen);
    static void remove(Screen& screen, std::size_t index);
};

}  // namespace kelvo
