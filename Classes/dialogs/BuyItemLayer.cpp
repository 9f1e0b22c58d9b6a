// BuyItemLayer: the item purchase dialog: one item for coins, with the coin notice when coins are short.
#include "dialogs/BuyItemLayer.h"

#include <string>

#include "services/GameManager.h"
#include "services/MusicHelper.h"
#include "shell/Navigator.h"
#include "sprig/Action.h"
#include "sprig/Menu.h"
#include "sprig/Sprite.h"

namespace kelvo {

sprig::Scene* BuyItemLayer::scene(sprig::Layer* opener, int itemId) {
    return dialogScene<BuyItemLayer>(opener, [&](BuyItemLayer& d) { d.itemId = itemId; });
}

bool BuyItemLayer::init() {
    if (!initDialog()) return false;
    const Layout l = layout();
    const std::string id = std::to_string(itemId);
    l.addSprite(this, "images/uibg5.png", l.at(240, 0), {0.5f, 0.5f}, 0);
    l.addSprite(this, "images/dj_" + id + ".png", l.at(100, 130), {0.5f, 0.5f}, 1);
    l.addLocalisedSprite(this, "images/dj_" + id + "_infor.png", l.at(240, 40), {0.5f, 0.5f}, 1);
    sprig::Menu* menu = sprig::Menu::createWithItems({
        l.closeItem(l.at(420, 130), {0.5f, 0.5f}, [this](sprig::Ref* s) { menuCloseCallback(s); }),
        l.localisedItem("images/an_qd.png", "images/an_qd2.png", l.at(240, -100), {0.5f, 0.5f},
                        [this](sprig::Ref* s) { menuBuyItemCallback(s); }),
    });
    menu->setPosition(0, 0);
    addChild(menu, 1);
    return true;
}

void BuyItemLayer::menuBuyItemCallback(sprig::Ref*) {
    if (GameManager::instance()->buy(itemDialogOffer(itemId)) == BuyOutcome::ShortOfCoins) {
        // Nothing is charged; the notice lies over this dialog's opener and this dialog stays open.
        MusicHelper::instance()->playEffect(1);
        Navigator::push(opener, DialogId::CoinNotice);
        return;
    }
    MusicHelper::instance()->playEffect(7);
    // The opener's menu comes back at once, while the confirmation runs (unless a dialog beneath still holds it).
    Navigator::giveBack(this, control::kMainMenu);

    const Layout l = layout();
    // The dialog is raised by 380 points, so this falls from the screen's top edge to its centre.
    tip = l.addLocalisedSprite(this, "images/tst1.png", {l.W / 2, l.H - 380 * sy}, {0.5f, 0.5f}, 2);
    tip->runAction(sprig::Sequence::create({
        sprig::MoveTo::create(0.2f, {l.W / 2, l.H / 2 - 380 * sy}),
        sprig::DelayTime::create(0.1f),
        sprig::JumpBy::create(0.2f, {0.0f, 0.0f}, 10.0f, 1),
        sprig::DelayTime::create(0.5f),
        sprig::CallFunc::create([this] { cleanTstTipAndDoEffect(); }),
    }));
}

void BuyItemLayer::cleanTstTipAndDoEffect() {
    if (tip != nullptr) {
        // The call-back runs inside the tip's own action: let it finish before the tip goes.
        tip->retain();
        tip->autorelease();
        tip->removeFromParentAndCleanup(true);
        tip = nullptr;
    }
    Navigator::pop(this);
}

void BuyItemLayer::menuCloseCallback(sprig::Ref*) {
    MusicHelper::instance()->playEffect(1);
    Navigator::pop(this);
}

}  // namespace kelvo
