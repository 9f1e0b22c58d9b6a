// GamePassErrorLayer: the level failed dialog: level number and score, with close (costs a life) and continue.
#include "dialogs/GamePassErrorLayer.h"

#include <string>

#include "services/AdHelper.h"
#include "level/LevelContinue.h"
#include "services/GameManager.h"
#include "shell/Navigator.h"
#include "shell/Tags.h"
#include "sprig/Menu.h"

namespace kelvo {

sprig::Scene* GamePassErrorLayer::scene(sprig::Layer* opener, int level) {
    return dialogScene<GamePassErrorLayer>(opener, [&](GamePassErrorLayer& d) { d.level = level; });
}

bool GamePassErrorLayer::init() {
    if (!initDialog()) return false;
    const Layout l = layout();
    GameManager* gm = GameManager::instance();

    // Absolute design values above the screen: the opener's drop of 710 brings them to rest.
    l.addLocalisedSprite(this, "images/uibg7.png", {l.W / 2, 1330 * sy}, {0.5f, 1.0f}, 0);
    l.addSprite(this, "images/bt7.png", l.at(220, 1245), {0.5f, 0.5f}, 1);
    sprig::SpriteBatch* digits = Layout::addStripHolder(this, kDigitsLarge);
    l.addNumber(this, digits, kDigitsLarge, level, 350, 1245, 1);

    sprig::Menu* menu = sprig::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 1);
    menu->addChild(l.closeItem(l.at(430, 1290), {0.5f, 0.5f}, [this](sprig::Ref* s) { menuCloseCallback(s); }));
    menu->addChild(l.localisedItem("images/an_zlyc.png", "images/an_zlyc.png", {l.W / 2 - 100 * sx, 890 * sy},
                                   {0.5f, 0.5f}, [this](sprig::Ref* s) { menuAddFiveStepAndContinueGameCallback(s); }));
    l.addLocalisedSprite(this, "images/an_pass2.png", {l.W / 2 + 100 * sx, 890 * sy}, {0.5f, 0.5f}, 1);
    l.addLabel(this, std::to_string(gm->getLevelScore(level)), 30, {l.W / 2 + 50 * sx, 960 * sy}, {0.5f, 0.5f}, 2);
    return true;
}

void GamePassErrorLayer::menuCloseCallback(sprig::Ref*) {
    AdHelper::instance()->hideAd();
    GameManager::instance()->spendLife();
    Navigator::showScreen(ScreenId::WorldMap);
}

void GamePassErrorLayer::menuAddFiveStepAndContinueGameCallback(sprig::Ref*) {
    // The level decides and spends, and gives its board and HUD back; this dialog only closes, or offers the item
    // when none is held.
    auto* play = dynamic_cast<LevelContinue*>(opener);
    if (play == nullptr) return;
    if (play->continueLevel()) {
        Navigator::pop(this);
        return;
    }
    // Nothing held: offer the item, once; this dialog stays open underneath.
    if (Navigator::isShown(opener, DialogId::BuyItem)) return;
    Navigator::push(opener, DialogId::BuyItem, {.item = kItemExtraMoves, .entranceTime = 0.4f});
}

}  // namespace kelvo
