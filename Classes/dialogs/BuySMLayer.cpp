// The lives dialog, laid out 680 points above its resting place and dropped in by the world map.
#include "dialogs/BuySMLayer.h"

#include "services/GameManager.h"
#include "services/MusicHelper.h"
#include "shell/Navigator.h"
#include "sprig/Menu.h"

namespace kelvo {

// The lives count is read once, before the dialog is built, and canBuy keeps the answer: with
// kFullLives at 5, a count of 4 gives the refill face and 5 or more the full one. init and
// menuBuyCallback both go by it, so picture and button agree.
sprig::Scene* BuySMLayer::scene(sprig::Layer* opener) {
    const bool canBuy = GameManager::instance()->getActorCurrentSM() < kFullLives;
    return dialogScene<BuySMLayer>(opener, [&](BuySMLayer& d) { d.canBuy = canBuy; });
}

bool BuySMLayer::init() {
    if (!initDialog()) return false;
    const Layout L = layout();
    // Heights include the 680 points of the drop: 1205 here comes to rest at 525.
    L.addLocalisedSprite(this, canBuy ? "images/uibg10_needbuy.png" : "images/uibg10.png", L.at(240, 1205),
                         {0.5f, 0.5f}, 0);
    sprig::Menu* menu = sprig::Menu::createWithItems({
        L.closeItem(L.at(425, canBuy ? 1320.f : 1290.f), {0.5f, 0.5f}, [this](sprig::Ref* s) { menuCloseCallback(s); }),
        L.localisedItem("images/an_qd.png", "images/an_qd2.png", L.at(240, canBuy ? 1110.f : 1140.f), {0.5f, 0.5f},
                        [this](sprig::Ref* s) { menuBuyCallback(s); }),
    });
    menu->setPosition(0, 0);
    addChild(menu, 1);
    return true;
}

void BuySMLayer::leave(int sound) {
    if (sound) MusicHelper::instance()->playEffect(sound);
    Navigator::pop(this);
}

void BuySMLayer::menuBuyCallback(sprig::Ref*) {
    // On the full face the same button only closes the dialog, and buy is not called.
    if (!canBuy) {
        leave(1);
        return;
    }
    // Only ShortOfCoins keeps this dialog open, under the notice pushed on its opener; any other
    // outcome goes on to close it.
    if (GameManager::instance()->buy(livesDialogOffer()) == BuyOutcome::ShortOfCoins) {
        MusicHelper::instance()->playEffect(1);
        Navigator::push(opener, DialogId::CoinNotice);
        return;
    }
    MusicHelper::instance()->playEffect(7);
    // The purchase sound has just been played, so 0 keeps leave from adding another.
    leave(0);
}

void BuySMLayer::menuCloseCallback(sprig::Ref*) { leave(1); }

}  // namespace kelvo
