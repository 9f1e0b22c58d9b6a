// GamePassOKLayer: the level passed dialog: level number, stars and score, with close, retry and next.
#include "dialogs/GamePassOKLayer.h"

#include <string>

#include "services/AdHelper.h"
#include "services/GameManager.h"
#include "shell/Navigator.h"
#include "sprig/Menu.h"

namespace kelvo {

sprig::Scene* GamePassOKLayer::scene(sprig::Layer* opener, int level) {
    return dialogScene<GamePassOKLayer>(opener, [&](GamePassOKLayer& d) { d.level = level; });
}

bool GamePassOKLayer::init() {
    if (!initDialog()) return false;
    const Layout l = layout();
    GameManager* gm = GameManager::instance();

    // Laid out 710 points above its resting place: the opener's drop brings it down.
    l.addLocalisedSprite(this, "images/uibg6.png", {l.W / 2, l.H + 500 * sy}, {0.5f, 0.95f}, 0);
    l.addSprite(this, "images/bt7.png", l.at(220, 1235), {0.5f, 0.5f}, 1);
    sprig::SpriteBatch* digits = Layout::addStripHolder(this, kDigitsLarge);
    l.addNumber(this, digits, kDigitsLarge, level, 330, 1235, 1);

    const int stars = gm->getLevelStar(level);
    const float starX[3] = {l.W / 2 - 110 * sx, l.W / 2, l.W / 2 + 110 * sx};
    const float starY[3] = {1135, 1155, 1135};
    for (int k = 0; k < 3; ++k)
        l.addSprite(this, stars >= k + 1 ? "images/dxx2.png" : "images/dxx1.png", {starX[k], starY[k] * sy},
                    {0.5f, 0.5f}, 1);

    sprig::Menu* menu = sprig::Menu::createWithItems({
        l.closeItem(l.at(430, 1280), {0.5f, 0.5f}, [this](sprig::Ref* s) { menuCloseCallback(s); }),
        l.localisedItem("images/an_cw.png", "images/an_cw2.png", l.at(140, 880), {0.5f, 0.5f},
                        [this](sprig::Ref* s) { menuRestartGameCallback(s); }),
        l.localisedItem("images/an_xyg.png", "images/an_xyg2.png", l.at(340, 880), {0.5f, 0.5f},
                        [this](sprig::Ref* s) { menuNextLevelGameCallback(s); }),
    });
    menu->setPosition(0, 0);
    addChild(menu, 1);

    l.addLabel(this, std::to_string(gm->getLevelScore(level)), 30, l.at(290, 955), {0.5f, 0.5f}, 2);
    return true;
}

void GamePassOKLayer::menuCloseCallback(sprig::Ref*) {
    AdHelper::instance()->hideAd();
    Navigator::showScreen(ScreenId::WorldMap);
}

void GamePassOKLayer::menuNextLevelGameCallback(sprig::Ref*) {
    // The world map centres on the level after the one just played; the next level is not started here.
    AdHelper::instance()->hideAd();
    Navigator::showScreen(ScreenId::WorldMap);
}

void GamePassOKLayer::menuRestartGameCallback(sprig::Ref*) { Navigator::showScreen(ScreenId::Level, {.level = level}); }

}  // namespace kelvo
