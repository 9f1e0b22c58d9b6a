// The item shop: four rows of pictures, prices and buy buttons, the tip and error animations, counts refreshed.
#include "dialogs/ShopLayer.h"

#include <string>

#include "services/GameManager.h"
#include "rules/PurchaseRules.h"
#include "services/MusicHelper.h"
#include "shell/Navigator.h"
#include "shell/Tags.h"
#include "sprig/Action.h"
#include "sprig/Label.h"
#include "sprig/Menu.h"
#include "sprig/Sprite.h"

namespace kelvo {

namespace {
// Sells a lives refill and three items: GameManager decides each purchase and this dialog shows
// the outcome. The tag of the tapped button selects the offer, and the result leads to the coin
// notice, to the removal of the refill button and its price, or to a picture that drops in. The
// menu is off while such a picture runs, and the callback ending its sequence turns it on again.
// Item counts come from a scheduled refresh, so the purchase code never touches the labels.
constexpr int kCountItems[3] = {kItemBrush, kItemScissors, kItemExtraMoves};
// Row centres from top to bottom. The buy buttons and prices in init() write these heights out
// again, so moving a row means changing them there as well.
constexpr float kRowY[4] = {590, 490, 390, 290};
}  // namespace

sprig::Scene* ShopLayer::scene(sprig::Layer* opener) {
    return dialogScene<ShopLayer>(opener, [](ShopLayer&) {});
}

bool ShopLayer::init() {
    if (!initDialog()) return false;
    const Layout L = layout();
    GameManager* gm = GameManager::instance();
    // As on the world map: a hand-edited count above the limit is full, never refilled down to 5 for coins.
    const bool livesFull = gm->getActorCurrentSM() >= kMaxLives;

    sprig::Sprite* bg = L.addSprite(this, "images/uibg4.png", {L.W / 2, L.H}, {0.5f, 1}, 0);
    L.addLocalisedSprite(this, "images/bt5.png", {L.W / 2, L.H - 45 * sy}, {0.5f, 0.5f}, 1);

    // These strings only build picture names, such as images/dj_shop_1001_tip.png; what a row
    // sells is set by its button's tag below.
    const char* rows[4] = {"1001", "1002", "1003", "1004"};
    for (int r = 0; r < 4; ++r) {
        const std::string base = std::string("images/dj_shop_") + rows[r];
        L.addSprite(this, base + ".png", L.at(100, kRowY[r]), {0.5f, 0.5f}, 1, -1, 0.6f);
        L.addLocalisedSprite(this, base + "_tip.png", L.at(145, kRowY[r]), {0, 0.5f}, 1);
    }
    // Row 0 is the refill and has no count, so item i belongs to row i + 1: the brush, i = 0, is
    // in the row at 490 and its count sits at 465.
    for (int i = 0; i < 3; ++i) {
        L.addSprite(this, "images/djsl.png", L.at(125, kRowY[i + 1] - 25), {0.5f, 0.5f}, 2);
        countLabels[i] = L.addLabel(this, std::to_string(gm->getItemNum(kCountItems[i])), 20,
                                    L.at(125, kRowY[i + 1] - 25), {0.5f, 0.5f}, 2);
    }

    sprig::MenuItemImage* closeButton =
        L.closeItem({0, 0}, {1.1f, 1.1f}, [this](sprig::Ref* s) { menuCloseCallback(s); });
    // Beside the background's top right corner, from the two pictures' own sizes.
    closeButton->setPosition(L.W / 2 + bg->getContentSize().width * sx / 2,
                             L.H - closeButton->getContentSize().height * sy / 2);
    sprig::Menu* menu = sprig::Menu::createWithItems({closeButton});
    // The tag is all that menuBuyItemCallback learns about the button, so it must be one that
    // shopOffer can turn into an offer.
    auto buy = [&](int tag, float y) {
        sprig::MenuItemImage* b = L.item(
            "images/an_shop.png", "images/an_shop2.png", L.at(350, y), {0.5f, 0.5f},
            [this](sprig::Ref* s) { menuBuyItemCallback(s); }, tag);
        menu->addChild(b);
        return b;
    };
    // With full lives neither the button nor its price is created and both pointers stay null,
    // which is why the purchase code tests them before removing anything.
    if (!livesFull) refillButton = buy(kRefillTag, 590);
    buy(kItemBrush, 490);
    buy(kItemScissors, 390);
    buy(kItemExtraMoves, 290);
    menu->setPosition(0, 0);
    addChild(menu, 1, tags::kMainMenu);
    ownMenu = menu;

    if (!livesFull) refillPrice = L.addLabel(this, "20", 30, L.at(365, 590), {0.5f, 0.5f}, 2);
    L.addLabel(this, "20", 30, L.at(365, 495), {0.5f, 0.5f}, 2);
    L.addLabel(this, "40", 30, L.at(365, 390), {0.5f, 0.5f}, 2);
    L.addLabel(this, "20", 30, L.at(365, 295), {0.5f, 0.5f}, 2);

    schedule([this](float dt) { refreshItem(dt); }, "refreshItem");
    return true;
}

void ShopLayer::refreshItem(float) {
    // Uses the labels without a null check, so init() must have filled all three before scheduling
    // this.
    for (int i = 0; i < 3; ++i)
        countLabels[i]->setString(std::to_string(GameManager::instance()->getItemNum(kCountItems[i])));
}

void ShopLayer::menuBuyItemCallback(sprig::Ref* sender) {
    auto* button = dynamic_cast<sprig::Node*>(sender);
    const int tag = button ? button->getTag() : -1;
    // Covers both a sender that is not a node and a node whose tag is -1.
    if (tag == -1) return;
    const Offer offer = shopOffer(tag);
    const BuyOutcome outcome = GameManager::instance()->buy(offer);
    if (outcome == BuyOutcome::ShortOfCoins) {
        MusicHelper::instance()->playEffect(1);
        Navigator::push(opener, DialogId::CoinNotice);
        return;
    }
    MusicHelper::instance()->playEffect(7);  // even when the ceiling then refuses
    if (offer.goods == Goods::Lives) {
        // Lives already full cost nothing and leave the button where it is.
        if (outcome == BuyOutcome::Bought) {
            if (refillButton) refillButton->removeFromParentAndCleanup(true);
            if (refillPrice) refillPrice->removeFromParentAndCleanup(true);
            // Cleared so that the removed nodes are not reached again through these members.
            refillButton = nullptr;
            refillPrice = nullptr;
        }
        return;
    }
    // Has to come before the menu is switched off: no picture follows this return, so nothing
    // would switch it on again.
    if (offer.units == 0) return;
    ownMenu->setEnabled(false);  // no purchase or close while the picture runs
    if (outcome == BuyOutcome::AtCeiling) {
        // The four times add up to 1.2 s with the menu off, against 1.0 s for the purchase tip
        // below.
        showPicture("images/itemError.png", 120, 0.4f, 0.2f, 0.4f, 0.2f, false);
        return;
    }
    showPicture("images/tst1.png", 100, 0.2f, 0.1f, 0.2f, 0.5f, true);
}

void ShopLayer::showPicture(const char* file, float endY, float move, float wait1, float jump, float wait2,
                            bool isTip) {
    const Layout L = layout();
    // The member has to be set before the sequence ends, since the clean-up finds the picture
    // through it and returns early on null, leaving the menu off.
    sprig::Sprite* picture = L.addLocalisedSprite(this, file, {L.W / 2, L.H}, {0.5f, 0.5f}, 2);
    (isTip ? tip : error) = picture;
    // Drops from the top edge to endY design points above the middle, waits, hops 10 units on the
    // spot and waits again. The closing callback must stay last, as it removes the picture that
    // runs this sequence.
    picture->runAction(sprig::Sequence::create({
        sprig::MoveTo::create(move, {L.W / 2, L.H / 2 + endY * sy}),
        sprig::DelayTime::create(wait1),
        sprig::JumpBy::create(jump, {0, 0}, 10, 1),
        sprig::DelayTime::create(wait2),
        sprig::CallFunc::create([this, isTip] { isTip ? cleanTstTipAndDoEffect() : removeItemError_sprite(); }),
    }));
}

void ShopLayer::cleanTstTipAndDoEffect() {
    if (!tip) return;
    ownMenu->setEnabled(true);
    tip->removeFromParentAndCleanup(true);
    tip = nullptr;
}

void ShopLayer::removeItemError_sprite() {
    if (!error) return;
    ownMenu->setEnabled(true);
    error->removeFromParentAndCleanup(true);
    error = nullptr;
}

void ShopLayer::menuCloseCallback(sprig::Ref*) {
    MusicHelper::instance()->playEffect(1);
    Navigator::pop(this);
}

}  // namespace kelvo
