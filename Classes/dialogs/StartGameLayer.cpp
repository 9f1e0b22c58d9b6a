// The pre-level dialog, laid out 600 points above its resting place and dropped in by the level map.
#include "dialogs/StartGameLayer.h"

#include <string>

#include "services/AdHelper.h"
#include "services/GameManager.h"
#include "rules/LevelTable.h"
#include "services/MusicHelper.h"
#include "shell/Navigator.h"
#include "shell/Tags.h"
#include "sprig/Label.h"
#include "sprig/Menu.h"
#include "sprig/Sprite.h"

namespace kelvo {

namespace {
// Presents a level before play, with its number, stars, score and two boosters. Start switches to
// the level screen, while a booster button only pushes an offer onto the opener and leaves this
// dialog in place. The scheduled refresh re-reads the booster counts, so a change made elsewhere
// shows up without a call back to this dialog.
constexpr float kRaise = 600;  // content offset above the resting place
// The order fixes the places: index 0 is the left booster and index 1 the right one, for the
// counts in init() as well as in refreshItem().
constexpr int kBoosters[2] = {kItemLineBooster, kItemColourBombBooster};
}  // namespace

sprig::Scene* StartGameLayer::scene(sprig::Layer* opener, int level) {
    return dialogScene<StartGameLayer>(opener, [&](StartGameLayer& d) { d.level = level; });
}

// Returns the larger of the stored score and the first target. With a target of 3000, a score of
// 1200 shows 3000 and a score of 4500 shows 4500.
int StartGameLayer::shownScore(int level) {
    const int score = GameManager::instance()->getLevelScore(level);
    const int t1 = LevelTable::targetScores(level)[0];
    return score < t1 ? t1 : score;
}

bool StartGameLayer::init() {
    if (!initDialog()) return false;
    const Layout L = layout();
    GameManager* gm = GameManager::instance();

    L.addLocalisedSprite(this, "images/uibg8.png", {L.W / 2, L.H + kRaise * sy}, {0.5f, 0.95f}, 0);
    sprig::SpriteBatch* holder = Layout::addStripHolder(this, kDigitsLarge);
    // The position is passed in design units here, unlike the braced positions around it, which
    // are multiplied by sx and sy first.
    L.addNumber(this, holder, kDigitsLarge, level, 320, 675 + kRaise, 1);

    const int stars = gm->getLevelStar(level);
    const float starX[3] = {L.W / 2 - 100 * sx, L.W / 2, L.W / 2 + 100 * sx};
    // k counts from 1 to compare directly with the stars earned: with two stars, k = 1 and 2 get
    // the first picture and k = 3 the second.
    for (int k = 1; k <= 3; ++k)
        L.addSprite(this, stars >= k ? "images/dxx2.png" : "images/dxx1.png", {starX[k - 1], (595 + kRaise) * sy},
                    {0.5f, 0.5f}, 1);

    sprig::Menu* menu = sprig::Menu::createWithItems({
        L.closeItem(L.at(430, 710 + kRaise), {0.5f, 0.5f}, [this](sprig::Ref* s) { menuCloseCallback(s); }),
        L.localisedItem("images/startgame.png", "images/startgame2.png", {L.W / 2, (290 + kRaise) * sy}, {0.5f, 0.5f},
                        [this](sprig::Ref* s) { menuStartCallback(s); }),
        L.item(
            "images/dj_1005.png", "images/dj_1005_pressed.png", {L.W / 2 - 50 * sx, (382 + kRaise) * sy}, {0.5f, 0.5f},
            [this](sprig::Ref* s) { menuBuyItemCallback(s); }, kItemLineBooster),
        L.item(
            "images/dj_1006.png", "images/dj_1006_pressed.png", {L.W / 2 + 50 * sx, (382 + kRaise) * sy}, {0.5f, 0.5f},
            [this](sprig::Ref* s) { menuBuyItemCallback(s); }, kItemColourBombBooster),
    });
    menu->setPosition(0, 0);
    addChild(menu, 1, tags::kMainMenu);

    L.addLabel(this, std::to_string(shownScore(level)), 40, {L.W / 2 + 80 * sx, (514 + kRaise) * sy}, {0.5f, 0.5f}, 2,
               0.8f);

    for (int i = 0; i < 2; ++i) {
        // Places each count 35 design points right of its button's position and 25 below: the x
        // offsets are -15 and 85 for buttons at -50 and 50, and the height is 357 against 382.
        const sprig::Vec2 at{L.W / 2 + (-15 + 100 * static_cast<float>(i)) * sx, (357 + kRaise) * sy};
        L.addSprite(this, "images/djsl.png", at, {0.5f, 0.5f}, 2);
        boosterLabels[i] = L.addLabel(this, std::to_string(gm->getItemNum(kBoosters[i])), 20, at, {0.5f, 0.5f}, 2);
    }

    schedule([this](float dt) { refreshItem(dt); }, "refreshItem");
    return true;
}

void StartGameLayer::refreshItem(float) {
    for (int i = 0; i < 2; ++i)
        boosterLabels[i]->setString(std::to_string(GameManager::instance()->getItemNum(kBoosters[i])));
}

void StartGameLayer::menuCloseCallback(sprig::Ref*) {
    AdHelper::instance()->hideAd();
    MusicHelper::instance()->playEffect(1);
    Navigator::pop(this);
}

void StartGameLayer::menuStartCallback(sprig::Ref*) {
    MusicHelper::instance()->playEffect(6);
    Navigator::showScreen(ScreenId::Level, {.level = level});
}

void StartGameLayer::menuBuyItemCallback(sprig::Ref* sender) {
    auto* item = dynamic_cast<sprig::Node*>(sender);
    const int id = item ? item->getTag() : -1;
    // The offer is pushed onto the opener, so that is where an open one is looked for. An id of -1
    // means the sender gave no usable tag.
    if (id == -1 || Navigator::isShown(opener, DialogId::BuyItem)) return;  // one offer at a time
    Navigator::push(opener, DialogId::BuyItem, {.item = id, .entranceTime = 0.2f});
}

}  // namespace kelvo
