// MusicHelper: background music and sound effects by id, obeying the two stored sound switches.
#pragma once

#include "services/Singleton.h"

namespace kelvo {

class MusicHelper : public Singleton<MusicHelper> {
public:
    // Ids 1 to 3; anything else plays nothing. Music always loops.
    void playBackgroundMusic(int id);
    void stopBackgroundMusic(bool releaseData);
    // Ids 1 to 9; anything else plays nothing.
    void playEffect(int id);
    // Switching music off also stops what plays; switching it on starts nothing.
    void updateIsPlayMusic(bool on);
    void updateIsPlayEffect(bool on);
    bool getIsPlayMusic();
    bool getIsPlayEffect();
};

}  // namespace kelvo
