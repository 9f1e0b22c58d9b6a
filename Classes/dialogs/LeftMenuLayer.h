// The side menu: music and effect switches, help and exit, slid in from the left over the opener. It holds the
// opener's menus until a switch gives the main menu back; its corner button (LeftDownMenuLayer) comes and goes with it.
#pragma once

#include "dialogs/DialogLayer.h"

namespace kelvo {

class LeftMenuLayer : public DialogLayer {
public:
    LeftMenuLayer() = default;
    // exitMode: 1 title screen, 2 world map, 3 level. helpFlag: 1 when opened on the world map. level: the
    // level being played in mode 3, -1 otherwise. musicId: the opener screen's music, restarted when music is
    // switched back on.
    static sprig::Scene* scene(sprig::Layer* opener, int exitMode, int musicId, int helpFlag, int level);
    bool init() override;
    const char* className() const override { return "LeftMenuLayer"; }

    void menuMusicSetCallback(sprig::Ref* sender);
    void menuEffectSetCallback(sprig::Ref* sender);
    void menuHelpCallback(sprig::Ref* sender);
    void menuExitCallback(sprig::Ref* sender);

    // As its corner button: the button sound, then the panel and the corner button go.
    void dismiss() override;

protected:
    int exitMode = 0;
    int musicId = 0;
    int helpFlag = 0;
    int level = 0;
};

}  // namespace kelvo
