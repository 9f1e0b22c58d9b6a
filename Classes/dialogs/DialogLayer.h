// DialogLayer: base of every dialog: its design factors and opener, its factory, and its own close.
#pragma once

#include "shell/Layout.h"
#include "shell/ScreenFactory.h"
#include "sprig/Layer.h"

namespace kelvo {

// A dialog is a layer inside a scene node that the navigator adds to a screen (shell/Navigator.h): z-order 10, the
// dialog's id as tag, the entrance its registration gives (shell/Registry.cpp). The dialog keeps a non-owning
// pointer to that screen, its opener, which outlives it. Dialogs do not take touches themselves: which of the
// screen's controls stay quiet while the dialog is shown follows from the navigator's stack.
//
// A dialog class declares `static sprig::Scene* scene(sprig::Layer* opener, args...)` as
//     return dialogScene<MyLayer>(opener, [&](MyLayer& d) { d.level = level; });
// overrides init() as
//     if (!initDialog()) return false;  ...layout...  return true;
// and closes itself with Navigator::pop(this).
class DialogLayer : public sprig::Layer {
public:
    DialogLayer() = default;

    // What the dialog's own close button does; Navigator::dismiss calls it. By default: the dialog is popped.
    virtual void dismiss();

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
