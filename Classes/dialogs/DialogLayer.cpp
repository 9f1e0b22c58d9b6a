// DialogLayer: base of every dialog: its design factors and opener, its factory, and its own close.
#include "dialogs/DialogLayer.h"

#include "shell/Navigator.h"
#include "sprig/Director.h"

namespace kelvo {

void DialogLayer::dismiss() { Navigator::pop(this); }

bool DialogLayer::initDialog() {
    if (!sprig::Layer::init()) return false;
    const Layout l = Layout::fromVisibleSize();
    sx = l.sx;
    sy = l.sy;
    return true;
}

Layout DialogLayer::layout() const {
    const sprig::Size size = sprig::Director::getInstance().getVisibleSize();
    return Layout(sx, sy, size.width, size.height);
}

}  // namespace kelvo
