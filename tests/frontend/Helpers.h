// Shared pieces of the front-end tests: finding screens and dialogs in a dump, and the taps a player makes.
#pragma once

#include "Script.h"

#include <string>
#include <vector>

namespace fe {

using kelvo::test::childByTag;
using kelvo::test::Device;
using kelvo::test::findAll;
using kelvo::test::findFirst;
using kelvo::test::flag;
using kelvo::test::integer;
using kelvo::test::Json;
using kelvo::test::num;
using kelvo::test::ScriptResult;
using kelvo::test::str;
using kelvo::test::withTexture;

// The first node of a class in a dump's scene, or null.
inline const Json* byClass(const Json& dump, const std::string& cls) {
    return kelvo::test::byClass(kelvo::test::field(dump, "scene"), cls);
}

inline bool shows(const Json& dump, const std::string& cls) { return byClass(dump, cls) != nullptr; }

// A child of `node` with the tag, searched depth first.
using kelvo::test::byTag;

// The enabled flag of the menu under `tag` directly on the layer of class `cls`.
inline bool menuEnabled(const Json& dump, const std::string& cls, int tag) {
    const Json* layer = byClass(dump, cls);
    const Json* menu = layer ? childByTag(*layer, tag) : nullptr;
    return menu && (*menu)["enabled"].is_boolean() && flag((*menu)["enabled"]);
}

// Value of a `get` answer as an int (null reads as `fallback`).
inline int asInt(const Json& v, int fallback = 0) {
    return v.is_number() ? integer(v) : (v.is_boolean() ? flag(v) : fallback);
}

inline std::vector<std::string> effects(const Json& dump) {
    std::vector<std::string> out;
    for (const Json& e : dump["audio"]["effects"]) out.push_back(str(e));
    return out;
}

// Where the player taps, in points of the 480 x 800 screen, once dialogs have come to rest.
namespace at {
inline constexpr const char* titleStart = "240 60";
inline constexpr const char* menuButton = "30 30";        // title and world map; the side menu's corner button
inline constexpr const char* levelMenuButton = "30 100";  // in a level
inline constexpr const char* sideMusic = "60 460";
inline constexpr const char* sideEffect = "60 377";
inline constexpr const char* sideHelp = "60 294";
inline constexpr const char* sideExit = "60 211";
inline constexpr const char* helpClose = "430 720";
inline constexpr const char* rewardClose = "382 606";
inline constexpr const char* mapShop = "420 50";
inline constexpr const char* mapCoinBar = "100 760";
inline constexpr const char* mapLivesBar = "450 760";
inline constexpr const char* startClose = "430 630";
inline constexpr const char* startStart = "240 210";
inline constexpr const char* startBooster1005 = "190 302";
inline constexpr const char* livesConfirm = "240 430";  // refill face
inline constexpr const char* livesClose = "425 640";
inline constexpr const char* livesFullConfirm = "240 460";  // full face
inline constexpr const char* shopRefill = "350 490";
inline constexpr const char* shopBrush = "350 390";
inline constexpr const char* shopScissors = "350 290";
inline constexpr const char* shopMoves = "350 190";
inline constexpr const char* shopClose = "424 634";
inline constexpr const char* coinNoticeClose = "410 560";
inline constexpr const char* buyItemBuy = "240 280";  // the item dialog risen from the pre-level dialog
inline constexpr const char* buyItemClose = "420 510";
inline constexpr const char* exitContinue = "240 280";
inline constexpr const char* exitEnd = "240 210";
}  // namespace at

// The day's reward already taken, so the title opens no dialog.
inline constexpr const char* kRewardTaken =
    "set RewardInCurrentDay bool true\nset LastPlayDay int 20260305\nset ContinuousPlayDays int 1\n";

// A tap command line.
inline std::string tap(const char* where) { return std::string("tap ") + where + "\n"; }

// From the title to the world map, and back through the side menu's exit.
inline std::string toMap() { return tap(at::titleStart) + "wait 0.1\n"; }
inline std::string toTitle() { return tap(at::menuButton) + "wait 0.3\n" + tap(at::sideExit) + "wait 0.1\n"; }

// The text of the first label under `node` whose text is a number, or "" when none.
inline std::vector<std::string> labelTexts(const Json& node) {
    std::vector<std::string> out;
    for (const Json* l : findAll(node, [](const Json& n) { return str(n["class"]) == "Label"; }))
        out.push_back(str((*l)["text"]));
    return out;
}

}  // namespace fe
