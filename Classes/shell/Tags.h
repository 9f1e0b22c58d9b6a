// Node tags and dialog tags through which screens, openers and dialogs find each other.
#pragma once

namespace kelvo::tags {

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

// Dialogs, each added to its opener with z-order kDialogZ under one of these tags.
inline constexpr int kDialogZ = 10;
inline constexpr int kSideMenu = 100;     // LeftMenuLayer
inline constexpr int kDailyReward = 120;  // DailyRewardLayer: its own tag, so no close of the side menu
                                          // (tag 100, opened meanwhile) removes it unpaid, nor it the side menu
inline constexpr int kCoinNotice = 100;   // BuyCoinLayer, added to the asking dialog's opener
inline constexpr int kHelp = 110;         // HelpLayer
inline constexpr int kCornerMenu = 150;   // LeftDownMenuLayer
inline constexpr int kBuyItem = 200;      // BuyItemLayer
inline constexpr int kBuyLives = 300;     // BuySMLayer
inline constexpr int kShop = 400;         // ShopLayer
inline constexpr int kStartGame = 500;    // StartGameLayer
inline constexpr int kPassOK = 600;       // GamePassOKLayer
inline constexpr int kPassError = 700;    // GamePassErrorLayer
inline constexpr int kExitGame = 800;     // ExitGameLayer

}  // namespace kelvo::tags
