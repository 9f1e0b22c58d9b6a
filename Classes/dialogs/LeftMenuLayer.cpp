// The side menu: its four buttons and what they do on each of the three screens.
#include "dialogs/LeftMenuLayer.h"

#include "dialogs/DailyRewardLayer.h"
#include "dialogs/ExitGameLayer.h"
#include "screens/FengMianLayer.h"
#include "dialogs/HelpLayer.h"
#include "dialogs/LeftDownMenuLayer.h"
#include "services/MusicHelper.h"
#include "shell/Tags.h"
#include "sprig/Director.h"
#include "sprig/Menu.h"

namespace kelvo {

sprig::Scene* LeftMenuLayer::scene(sprig::Layer* opener, int exitMode, int musicId, int helpFlag, int level) {
    return dialogScene<LeftMenuLayer>(opener, [&](LeftMenuLayer& d) {
        d.exitMode = exitMode;
        d.musicId = musicId;
        d.helpFlag = helpFlag;
        d.level = level;
    });
}

bool LeftMenuLayer::init() {
    if (!initDialog()) return false;
    const Layout L = layout();
    L.addSprite(this, "images/szdb.png", {-140 * sx, 120 * sy}, {0, 0}, 0);

    auto toggle = [&](const char* on, const char* off, float y, void (LeftMenuLayer::*handler)(sprig::Ref*),
                      bool isOn) {
        sprig::MenuItemToggle* t = sprig::MenuItemToggle::create(
            [this, handler](sprig::Ref* s) { (this->*handler)(s); },
            {sprig::MenuItemImage::create(on, on, nullptr), sprig::MenuItemImage::create(off, off, nullptr)});
        t->setPosition(-76 * sx, y * sy);
        t->setAnchorPoint({0.55f, 0.5f});
        t->setScaleX(sx);
        t->setScaleY(sy);
        t->setSelectedIndex(isOn ? 0 : 1);
        return t;
    };
    MusicHelper* music = MusicHelper::instance();
    sprig::Menu* menu = sprig::Menu::createWithItems({
        toggle("images/an_ye.png", "images/2an_ye.png", 460, &LeftMenuLayer::menuMusicSetCallback,
               music->getIsPlayMusic()),
        toggle("images/an_yx.png", "images/2an_yx.png", 377, &LeftMenuLayer::menuEffectSetCallback,
               music->getIsPlayEffect()),
        L.item("images/an_bz.png", "images/an_bz.png", {-76 * sx, 294 * sy}, {0.55f, 0.5f},
               [this](sprig::Ref* s) { menuHelpCallback(s); }),
        L.item("images/an_tc.png", "images/an_tc.png", {-76 * sx, 211 * sy}, {0.55f, 0.5f},
               [this](sprig::Ref* s) { menuExitCallback(s); }),
    });
    menu->setPosition(0, 0);
    addChild(menu, 1, tags::kMainMenu);
    return true;
}

void LeftMenuLayer::menuMusicSetCallback(sprig::Ref*) {
    MusicHelper* music = MusicHelper::instance();
    if (music->getIsPlayMusic()) {
        music->updateIsPlayMusic(false);
        music->stopBackgroundMusic(true);
    } else {
        music->updateIsPlayMusic(true);
        music->playBackgroundMusic(musicId);
    }
    DailyRewardLayer::switchOpenerMenuOn(opener);
}

void LeftMenuLayer::menuEffectSetCallback(sprig::Ref*) {
    MusicHelper* music = MusicHelper::instance();
    music->updateIsPlayEffect(!music->getIsPlayEffect());
    DailyRewardLayer::switchOpenerMenuOn(opener);
}

void LeftMenuLayer::menuHelpCallback(sprig::Ref*) {
    MusicHelper::instance()->playEffect(1);
    sprig::Layer* o = opener;
    // A switch pressed before may have given the opener's menu back; the help page expects it off (it switches
    // it on when it closes), or the menu button would open a second side menu and help page over this one.
    setMenuEnabled(o, tags::kMainMenu, false);
    open(o, HelpLayer::scene(o, helpFlag), tags::kHelp, layout().rise(330));
    removeSideMenu(o);  // this panel goes too; nothing of it is used afterwards
}

void LeftMenuLayer::menuExitCallback(sprig::Ref*) {
    sprig::Layer* o = opener;
    const int mode = exitMode;
    const int lv = level;
    const Layout L = layout();
    removeSideMenu(o);
    switch (mode) {
    case 1:
        sprig::Director::getInstance().end();
        break;
    case 2:
        MusicHelper::instance()->playEffect(1);
        sprig::Director::getInstance().replaceScene(FengMianLayer::scene());
        break;
    case 3:
        MusicHelper::instance()->playEffect(1);
        // As for help: the level's menu stays off under the confirmation, which switches it on itself.
        setMenuEnabled(o, tags::kMainMenu, false);
        open(o, ExitGameLayer::scene(o, lv), tags::kExitGame, L.drop(530));
        break;
    default:
        break;
    }
}

void LeftMenuLayer::removeSideMenu(sprig::Node* opener) {
    if (!opener) return;
    // Called from the panel's and the corner button's own handlers: as with DialogLayer::close, the nodes live
    // on until the frame ends, so the handler that removed them never runs on freed memory.
    for (sprig::Node* node : {findDialog<LeftMenuLayer>(opener, tags::kSideMenu),
                              findDialog<LeftDownMenuLayer>(opener, tags::kCornerMenu)}) {
        if (!node) continue;
        node->retain();
        node->autorelease();
        opener->removeChild(node, true);
    }
}

}  // namespace kelvo
