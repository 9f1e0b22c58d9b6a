// The side menu: its four buttons and what they do on each of the three screens.
#include "dialogs/LeftMenuLayer.h"

#include "services/MusicHelper.h"
#include "shell/Navigator.h"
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
    Navigator::giveBack(this, control::kMainMenu);
}

void LeftMenuLayer::menuEffectSetCallback(sprig::Ref*) {
    MusicHelper* music = MusicHelper::instance();
    music->updateIsPlayEffect(!music->getIsPlayEffect());
    Navigator::giveBack(this, control::kMainMenu);
}

void LeftMenuLayer::menuHelpCallback(sprig::Ref*) {
    MusicHelper::instance()->playEffect(1);
    // The help page takes this panel's place; it holds the screen's menus (which a switch may have given back),
    // or the menu button would open a second side menu and help page over this one.
    sprig::Layer* o = opener;
    Navigator::push(o, DialogId::Help);
    Navigator::popAll(o, DialogId::SideMenu);  // this panel goes too; nothing of it is used afterwards
}

void LeftMenuLayer::menuExitCallback(sprig::Ref*) {
    sprig::Layer* o = opener;
    const int mode = exitMode;
    const int lv = level;
    switch (mode) {
    case 1:
        Navigator::popAll(o, DialogId::SideMenu);
        sprig::Director::getInstance().end();
        break;
    case 2:
        Navigator::popAll(o, DialogId::SideMenu);
        MusicHelper::instance()->playEffect(1);
        Navigator::showScreen(ScreenId::Title);
        break;
    case 3:
        MusicHelper::instance()->playEffect(1);
        // As for help: the confirmation takes this panel's place and holds the level's menu.
        Navigator::push(o, DialogId::QuitLevel, {.level = lv});
        Navigator::popAll(o, DialogId::SideMenu);
        break;
    default:
        Navigator::popAll(o, DialogId::SideMenu);
        break;
    }
}

void LeftMenuLayer::dismiss() {
    MusicHelper::instance()->playEffect(1);
    Navigator::popAll(opener, DialogId::SideMenu);
}

}  // namespace kelvo
