// The registry: the one file that knows every screen and dialog class, and how each dialog is opened.
#include "shell/Registry.h"

#include "dialogs/BuyCoinLayer.h"
#include "dialogs/BuyItemLayer.h"
#include "dialogs/BuySMLayer.h"
#include "dialogs/DailyRewardLayer.h"
#include "dialogs/ExitGameLayer.h"
#include "dialogs/GamePassErrorLayer.h"
#include "dialogs/GamePassOKLayer.h"
#include "dialogs/HelpLayer.h"
#include "dialogs/LeftDownMenuLayer.h"
#include "dialogs/LeftMenuLayer.h"
#include "dialogs/ShopLayer.h"
#include "dialogs/StartGameLayer.h"
#include "level/GameLayer.h"
#include "screens/FengMianLayer.h"
#include "screens/MapLayer.h"
#include "shell/Layout.h"
#include "sprig/Log.h"

namespace kelvo {

namespace {

using namespace control;

// The side menu, its corner button and help tell the three screens apart by a mode: 1 title, 2 world map, 3 level.
constexpr int screenMode(ScreenId s) { return s == ScreenId::Title ? 1 : s == ScreenId::WorldMap ? 2 : 3; }

// An opener that sets the pace gives its own duration; otherwise the dialog's.
constexpr float paceOr(const DialogArgs& a, float own) { return a.entranceTime > 0 ? a.entranceTime : own; }

constexpr ScreenEntry kScreens[] = {
    {ScreenId::Title, [](const ScreenArgs&) { return FengMianLayer::scene(); }},
    {ScreenId::WorldMap, [](const ScreenArgs&) { return MapLayer::scene(); }},
    {ScreenId::Level, [](const ScreenArgs& a) { return GameLayer::scene(a.level); }},
};

// Holds: a dialog over the world map keeps its frame's buttons and the level icons quiet; the lives dialog and the
// shop also stop the map's drag; the level's end and quit dialogs stop the board. The coin notice and the corner
// button hold nothing: the dialog under the notice, and the screen's own menu button, stay as they are.
constexpr DialogEntry kDialogs[] = {
    {DialogId::SideMenu, kMainMenu | kLevelIcons,
     [](sprig::Layer* o, ScreenId s, const DialogArgs& a) {
         const int mode = screenMode(s);
         return LeftMenuLayer::scene(o, mode, mode, s == ScreenId::WorldMap ? 1 : 0,
                                     s == ScreenId::Level ? a.level : -1);
     },
     [](const Layout& l, const DialogArgs& a) { return l.slide(140.0f, paceOr(a, 0.2f)); }, DialogId::CornerMenu},
    {DialogId::CornerMenu, kNone,
     [](sprig::Layer* o, ScreenId s, const DialogArgs&) { return LeftDownMenuLayer::scene(o, screenMode(s)); },
     nullptr},
    {DialogId::Help, kMainMenu | kLevelIcons,
     [](sprig::Layer* o, ScreenId s, const DialogArgs&) {
         return HelpLayer::scene(o, s == ScreenId::WorldMap ? 1 : 0);
     },
     [](const Layout& l, const DialogArgs&) { return l.rise(330.0f); }},
    {DialogId::DailyReward, kMainMenu,
     [](sprig::Layer* o, ScreenId, const DialogArgs&) { return DailyRewardLayer::scene(o); },
     [](const Layout& l, const DialogArgs&) { return l.dropBy(613.0f); }},
    {DialogId::CoinNotice, kNone,
     [](sprig::Layer* o, ScreenId, const DialogArgs&) { return BuyCoinLayer::scene(o, true); },
     [](const Layout& l, const DialogArgs&) { return l.dropToCentre(220.0f); }},
    {DialogId::BuyItem, kMainMenu,
     [](sprig::Layer* o, ScreenId, const DialogArgs& a) { return BuyItemLayer::scene(o, a.item); },
     [](const Layout& l, const DialogArgs& a) { return l.itemRise(paceOr(a, 0.2f)); }},
    {DialogId::BuyLives, kMainMenu | kLevelIcons | kMapDrag,
     [](sprig::Layer* o, ScreenId, const DialogArgs&) { return BuySMLayer::scene(o); },
     [](const Layout& l, const DialogArgs&) { return l.drop(680.0f); }},
    {DialogId::Shop, kMainMenu | kLevelIcons | kMapDrag,
     [](sprig::Layer* o, ScreenId, const DialogArgs&) { return ShopLayer::scene(o); },
     [](const Layout& l, const DialogArgs&) { return l.dropToCentre(300.0f); }},
    {DialogId::StartGame, kMainMenu | kLevelIcons,
     [](sprig::Layer* o, ScreenId, const DialogArgs& a) { return StartGameLayer::scene(o, a.level); },
     [](const Layout& l, const DialogArgs& a) { return l.drop(680.0f, paceOr(a, 0.2f)); }},
    {DialogId::LevelPassed, kMainMenu | kBoard,
     [](sprig::Layer* o, ScreenId, const DialogArgs& a) { return GamePassOKLayer::scene(o, a.level); },
     [](const Layout& l, const DialogArgs&) { return l.levelEndDrop(); }},
    // After the failed banner it drops as the passed dialog does; the quit confirmation gives a quicker pace.
    {DialogId::LevelFailed, kMainMenu | kBoard,
     [](sprig::Layer* o, ScreenId, const DialogArgs& a) { return GamePassErrorLayer::scene(o, a.level); },
     [](const Layout& l, const DialogArgs& a) {
         return a.entranceTime > 0 ? l.drop(710.0f, a.entranceTime) : l.levelEndDrop();
     }},
    {DialogId::QuitLevel, kMainMenu | kBoard,
     [](sprig::Layer* o, ScreenId, const DialogArgs& a) { return ExitGameLayer::scene(o, a.level); },
     [](const Layout& l, const DialogArgs&) { return l.drop(530.0f); }},
};

// A screen finds a child by tag: every dialog is registered once, under a tag no other child of a screen has.
constexpr bool tagsAreUnique() {
    for (std::size_t i = 0; i < std::size(kDialogs); ++i) {
        for (std::size_t j = i + 1; j < std::size(kDialogs); ++j)
            if (kDialogs[i].id == kDialogs[j].id) return false;
        for (int tag : tags::kScreenChildTags)
            if (tags::of(kDialogs[i].id) == tag) return false;
    }
    return true;
}
static_assert(tagsAreUnique(), "two children of a screen share a tag");

}  // namespace

const ScreenEntry* screenEntry(ScreenId id) {
    for (const ScreenEntry& e : kScreens)
        if (e.id == id) return &e;
    sprig::log("Navigator: screen %d has no registration", static_cast<int>(id));
    return nullptr;
}

const DialogEntry* dialogEntry(DialogId id) {
    for (const DialogEntry& e : kDialogs)
        if (e.id == id) return &e;
    sprig::log("Navigator: dialog %d has no registration", static_cast<int>(id));
    return nullptr;
}

}  // namespace kelvo
