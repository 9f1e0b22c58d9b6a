// BuyCoinLayer: the notice that coins are short, dropped over the opener of the dialog that asked for coins.
#include "dialogs/BuyCoinLayer.h"

#include "services/MusicHelper.h"
#include "shell/Navigator.h"
#include "sprig/Menu.h"
#include "sprig/Sprite.h"

namespace kelvo {

sprig::Scene* BuyCoinLayer::scene(sprig::Layer* opener, bool flag) {
    return dialogScene<BuyCoinLayer>(opener, [&](BuyCoinLayer& d) { d.flag = flag; });
}

bool BuyCoinLayer::init() {
    if (!initDialog()) return false;
    const Layout l = layout();
    sprig::Sprite* bg = l.addLocalisedSprite(this, "images/uibg9_notneedbuy.png", {l.W / 2, l.H}, {0.5f, 1.0f}, 0);
    // The close button sits in the background's top right corner, measured with both pictures' own sizes.
    sprig::MenuItemImage* closeButton =
        l.closeItem({0, 0}, {1.0f, 1.0f}, [this](sprig::Ref* s) { menuCloseCallback(s); });
    const float bw = bg->getContentSize().width;
    const float ch = closeButton->getContentSize().height;
    closeButton->setPosition(l.W / 2 + bw * sx / 2, l.H - ch * sy / 2);
    sprig::Menu* menu = sprig::Menu::createWithItems({closeButton});
    menu->setPosition(0, 0);
    addChild(menu, 1);
    return true;
}

void BuyCoinLayer::menuCloseCallback(sprig::Ref*) {
    MusicHelper::instance()->playEffect(1);
    Navigator::pop(this);
}

}  // namespace kelvo
