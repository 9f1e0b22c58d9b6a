// DialogLayer: base of every dialog: its design factors and opener, and the shared open and close steps.
#pragma once

#include "shell/Layout.h"
#include "shell/ScreenFactory.h"
#include "sprig/Layer.h"

namespace sprig {
class Action;
class Menu;
}  // namespace sprig

namespace kelvo {

// A dialog is a layer inside a scene node that its opener adds to itself (z-order 10, the dialog's tag). The
// dialog keeps a non-owning pointer to the opener, which outlives it. Dialogs do not take touches themselves:
// keeping the opener quiet is the opener's job (its menus are switched off while the dialog is shown).
//
// A dialog class declares `static sprig::Scene* scene(sprig::Layer* opener, args...)` as
//     return dialogScene<MyLayer>(opener, [&](MyLayer& d) { d.level = level; });
// and overrides init() as
//     if (!initDialog()) return false;  ...layout...  return true;
class DialogLayer : public sprig::Layer {
public:
    DialogLayer() = default;

    // The opener's part: anchor (0.5, 0.5) unless told otherwise, run the entrance (may be null: no action), add to
    // the opener with z-order 10 under the dialog's tag.
    static void open(sprig::Node* opener, sprig::Node* dialog, int tag, sprig::Action* entrance,
                     bool centreAnchor = true);
    // The close step: remove the opener's first child under the tag, with cleanup. Safe to call from a handler of
    // the dialog being removed (the node lives until the end of the frame).
    static void close(sprig::Node* opener, int tag);

    // Switches a menu child of `owner` (looked up by tag) on or off; nothing when there is no such menu.
    static void setMenuEnabled(sprig::Node* owner, int tag, bool enabled);
    // The world map's level-icon menu: its child 60, then that child's child 1, then its child 50; null if absent.
    static sprig::Menu* levelIconMenu(sprig::Node* worldMap);
    static void setLevelIconMenuEnabled(sprig::Node* worldMap, bool enabled);
    // The world map's level map (its child 60) taking touches or not; nothing when there is none.
    static void setLevelMapTouchEnabled(sprig::Node* worldMap, bool enabled);

    // This dialog's own close step: removes the node holding this dialog from the opener when it is the opener's
    // child under `tag`, else the opener's first child under `tag`. With two dialogs under one tag (two purchase
    // dialogs, two coin notices) each close removes its own.
    void closeSelf(int tag);

protected:
    // The first step of a dialog's build step: the engine layer's own initialisation, then sx and sy.
    bool initDialog();
    // The layout helper for this dialog's factors.
    Layout layout() const;

    float sx = 0;
    float sy = 0;
    sprig::Layer* opener = nullptr;  // not owned

    template <class T, class Setup>
    friend sprig::Scene* dialogScene(sprig::Layer*, Setup&&);
};

// The dialog factory: a scene node holding the dialog, whose opener and arguments are stored before the build step
// runs; the node is empty when the build step fails.
template <class T, class Setup>
sprig::Scene* dialogScene(sprig::Layer* opener, Setup&& setup) {
    return sceneWithLayer<T>([&](T& dialog) {
        static_cast<DialogLayer&>(dialog).opener = opener;
        setup(dialog);
    });
}

}  // namespace kelvo
