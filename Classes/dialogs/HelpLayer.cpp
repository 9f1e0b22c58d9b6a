// The help page: one localised picture and a close button.
#include "dialogs/HelpLayer.h"

#include "services/MusicHelper.h"
#include "shell/Navigator.h"
#include "sprig/Menu.h"

namespace kelvo {

// Puts up a single picture with a close button, which plays a sound and pops the page.
sprig::Scene* HelpLayer::scene(sprig::Layer* opener, int fromMap) {
    return dialogScene<HelpLayer>(opener, [&](HelpLayer& d) { d.fromMap = fromMap; });
}

bool HelpLayer::init() {
    if (!initDialog()) return false;
    const Layout L = layout();
    // Both this height and the close button's 390 are positions before the page rises; the
    // entrance moves them together, so shift both by the same amount.
    L.addLocalisedSprite(this, "images/help.png", {L.W / 2, 70 * sy}, {0.5f, 0.5f}, 0);
    sprig::Menu* menu = sprig::Menu::createWithItems(
        {L.closeItem(L.at(430, 390), {0.5f, 0.5f}, [this](sprig::Ref* s) { menuCloseCallback(s); })});
    menu->setPosition(0, 0);
    addChild(menu, 1);
    return true;
}

void HelpLayer::menuCloseCallback(sprig::Ref*) {
    MusicHelper::instance()->playEffect(1);
    Navigator::pop(this);
}

}  // namespace kelvo
