// The quit-level confirmation, laid out 530 points above its resting place and dropped in over the level.
#include "dialogs/ExitGameLayer.h"

#include <string>

#include "services/GameManager.h"
#include "rules/LevelTable.h"
#include "services/MusicHelper.h"
#include "shell/Navigator.h"
#include "sprig/Menu.h"

namespace kelvo {

namespace {
// Shows the score so far against the level's first target and leaves the decision to two buttons.
// The factory stores the level before init() runs, because init() looks up both numbers by it.
// Continue just pops the dialog, while ending the level puts the level failed dialog on the same
// opener and then pops this one.
constexpr float kRaise = 530;
}

sprig::Scene* ExitGameLayer::scene(sprig::Layer* opener, int level) {
    return dialogScene<ExitGameLayer>(opener, [&](ExitGameLayer& d) { d.level = level; });
}

bool ExitGameLayer::init() {
    if (!initDialog()) return false;
    const Layout L = layout();
    // Only the background adds kRaise; the other heights already contain it, so the button at 1095
    // comes to rest at 565. A change to kRaise has to be carried into those numbers by hand.
    L.addSprite(this, "images/uibg2.png", {L.W / 2, L.H / 2 + kRaise * sy}, {0.5f, 0.5f}, 0);
    L.addLocalisedSprite(this, "images/bt8.png", {L.W / 2, 1095 * sy}, {0.5f, 0.5f}, 1);
    L.addSprite(this, "images/dt1.png", {L.W / 2, 995 * sy}, {0.5f, 0.5f}, 1);
    L.addSprite(this, "images/zzx.png", L.at(136, 995), {0.5f, 0.5f}, 1);
    L.addSprite(this, "images/dt1.png", {L.W / 2, 935 * sy}, {0.5f, 0.5f}, 1);
    // A score of 1200 against a first target of 3000 reads "1200/3000".
    const std::string progress = std::to_string(GameManager::instance()->getLevelScore(level)) + "/" +
                                 std::to_string(LevelTable::targetScores(level)[0]);
    L.addLabel(this, progress, 30, {L.W / 2, 992 * sy}, {0.5f, 0.5f}, 2);
    sprig::Menu* menu = sprig::Menu::createWithItems({
        L.localisedItem("images/an_jx.png", "images/an_jx.png", {L.W / 2, 810 * sy}, {0.5f, 0.5f},
                        [this](sprig::Ref* s) { menuContinueGameCallback(s); }),
        L.localisedItem("images/an_js.png", "images/an_js.png", {L.W / 2, 740 * sy}, {0.5f, 0.5f},
                        [this](sprig::Ref* s) { menuEndGameCallback(s); }),
    });
    menu->setPosition(0, 0);
    addChild(menu, 1);
    return true;
}

void ExitGameLayer::menuContinueGameCallback(sprig::Ref*) { Navigator::pop(this); }

void ExitGameLayer::menuEndGameCallback(sprig::Ref*) {
    MusicHelper::instance()->playEffect(5);
    // The failed dialog drops at the pace of the other dialogs, not the level end's.
    Navigator::push(opener, DialogId::LevelFailed, {.level = level, .entranceTime = 0.2f});
    // Popping comes last because the push still reads opener and level from this dialog.
    Navigator::pop(this);
}

}  // namespace kelvo
