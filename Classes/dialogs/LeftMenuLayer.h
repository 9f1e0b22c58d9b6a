// The side menu: music and effect switches, help and exit, slid in from the left over the opener.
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

    // Removes the side menu (tag 100) and its corner button (tag 150) from the opener. Only these two dialogs
    // are removed, even when another dialog shares tag 100 (the coin notice).
    static void removeSideMenu(sprig::Node* opener);
    // The scene node under `tag` on `opener` that holds a dialog of class T, or null.
    template <class T>
    static sprig::Node* findDialog(const sprig::Node* opener, int tag);

protected:
    int exitMode = 0;
    int musicId = 0;
    int helpFlag = 0;
    int level = 0;
};

template <class T>
sprig::Node* LeftMenuLayer::findDialog(const sprig::Node* opener, int tag) {
    if (!opener) return nullptr;
    for (sprig::Node* child : opener->getChildren()) {
        if (child->getTag() != tag) continue;
        for (sprig::Node* inner : child->getChildren())
            if (dynamic_cast<T*>(inner)) return child;
    }
    return nullptr;
}

}  // namespace kelvo
