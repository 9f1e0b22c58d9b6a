// The side menu's corner button, laid exactly over the opener's own menu button.
#include "dialogs/LeftDownMenuLayer.h"

#include "services/MusicHelper.h"
#include "shell/Navigator.h"
#include "shell/Tags.h"
#include "sprig/Menu.h"

namespace kelvo {

// Draws a second menu button and sends its tap to the side menu instead of closing itself. The
// navigator calls that menu's dismiss(), which plays the sound, so none is played here.
sprig::Scene* LeftDownMenuLayer::scene(sprig::Layer* opener, int mode) {
    return dialogScene<LeftDownMenuLayer>(opener, [&](LeftDownMenuLayer& d) { d.mode = mode; });
}

bool LeftDownMenuLayer::init() {
    if (!initDialog()) return false;
    const Layout L = layout();
    L.addSprite(this, "images/szdb.png", {-140 * sx, 120 * sy}, {0.2f, 0}, 0);
    // In mode 3 the button sits 70 design points higher, 105 at an sy of 1.5, and otherwise at the
    // bottom edge.
    sprig::Menu* menu =
        sprig::Menu::createWithItems({L.item("images/an_cd.png", "images/an_cd2.png", {0, mode == 3 ? 70 * sy : 0},
                                             {0.15f, 0.15f}, [this](sprig::Ref* s) { menuMenuCallback(s); })});
    menu->setPosition(0, 0);
    addChild(menu, 1, tags::kMainMenu);
    return true;
}

void LeftDownMenuLayer::menuMenuCallback(sprig::Ref*) { Navigator::dismiss(opener, DialogId::SideMenu); }

}  // namespace kelvo
