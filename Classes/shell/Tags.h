// Node tags and dialog ids: how a screen finds its own children, and the tag each dialog is added under.
#pragma once

#include <array>

namespace kelvo {

// Every dialog, named by its id. A dialog is added to its screen with z-order tags::kDialogZ under its id as the
// node tag. Adding a dialog: its class, an id here, one registration in shell/Registry.cpp.
enum class DialogId : int {
    SideMenu = 100,     // LeftMenuLayer
    Help = 110,         // HelpLayer
    DailyReward = 120,  // DailyRewardLayer
    CoinNotice = 130,   // BuyCoinLayer, over the dialog that found the coins short
    CornerMenu = 150,   // LeftDownMenuLayer, the side menu's corner button
    BuyItem = 200,      // BuyItemLayer
    BuyLives = 300,     // BuySMLayer
    Shop = 400,         // ShopLayer
    StartGame = 500,    // StartGameLayer, the pre-level dialog
    LevelPassed = 600,  // GamePassOKLayer
    LevelFailed = 700,  // GamePassErrorLayer
    QuitLevel = 800,    // ExitGameLayer
};

namespace tags {

// Children of a screen or dialog layer.
inline constexpr int kMainMenu = 50;         // a layer's main menu (title, world map, level, side menus, ...)
inline constexpr int kTitleSecondMenu = 52;  // the title screen's menu holding the menu button
inline constexpr int kLevelMap = 60;         // the scrolling level map, child of the world map layer
inline constexpr int kLevelMapInner = 1;     // the level map's inner layer
inline constexpr int kLevelIconMenu = 50;    // the level-icon menu, child of the inner layer
inline constexpr int kStripHolder = 0;       // the sprite batch holding a digit strip's texture
inline constexpr int kBackground = 0;        // the level's background picture

// The level's HUD menu items: the menu button, and the item buttons tagged with their item's id (play/Items.h).
inline constexpr int kMenuButton = 1000;

// Dialogs lie over their screen's own children at this z-order.
inline constexpr int kDialogZ = 10;
constexpr int of(DialogId id) { return static_cast<int>(id); }

// A screen's own children found by tag; no dialog id may be one of them (shell/Registry.cpp checks).
inline constexpr std::array kScreenChildTags = {kMainMenu, kTitleSecondMenu, kLevelMap, kBackground};

}  // namespace tags
}  // namespace kelvo
