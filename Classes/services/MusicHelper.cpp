// MusicHelper: the music and effect files behind the sound ids, played through the engine's audio engine.
#include "services/MusicHelper.h"

#include "sprig/Audio.h"
#include "sprig/Settings.h"

#include <array>

namespace kelvo {
namespace {

constexpr std::array<const char*, 3> kMusic = {
    "sounds/1001.mp3",  // 1: title screen
    "sounds/1001.mp3",  // 2: world map
    "sounds/1003.mp3",  // 3: level
};

constexpr std::array<const char*, 9> kEffects = {
    "sounds/normal.mp3",                // 1: ordinary button
    "sounds/change_chenggong.mp3",      // 2: swap that makes a match
    "sounds/change_shibai.mp3",         // 3: swap that swaps back
    "sounds/chuangguan_chenggong.mp3",  // 4: level passed
    "sounds/chuangguan_shibai.mp3",     // 5: level failed or quit
    "sounds/start_game.mp3",            // 6: start buttons
    "sounds/buy_something.mp3",         // 7: purchase
    "sounds/cleantile_auto.mp3",        // 8: the cascade clears a match
    "sounds/cleantile_bomb.mp3",        // 9: a special candy goes off
};

}  // namespace

void MusicHelper::playBackgroundMusic(int id) {
    if (!getIsPlayMusic() || id < 1 || id > static_cast<int>(kMusic.size())) {
        return;
    }
    sprig::audio().playBackgroundMusic(kMusic[static_cast<std::size_t>(id - 1)], true);
}

void MusicHelper::stopBackgroundMusic(bool releaseData) { sprig::audio().stopBackgroundMusic(releaseData); }

void MusicHelper::playEffect(int id) {
    if (!getIsPlayEffect() || id < 1 || id > static_cast<int>(kEffects.size())) {
        return;
    }
    sprig::audio().playEffect(kEffects[static_cast<std::size_t>(id - 1)]);
}

void MusicHelper::updateIsPlayMusic(bool on) {
    sprig::settings().setBool("isplaymusic", on);
    if (!on) {
        stopBackgroundMusic(false);
    }
}

void MusicHelper::updateIsPlayEffect(bool on) { sprig::settings().setBool("isplayeffect", on); }

bool MusicHelper::getIsPlayMusic() { return sprig::settings().getBool("isplaymusic", true); }
bool MusicHelper::getIsPlayEffect() { return sprig::settings().getBool("isplayeffect", true); }

}  // namespace kelvo
