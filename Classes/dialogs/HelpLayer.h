// The help page, risen from below by the side menu's help button.
#pragma once

#include "dialogs/DialogLayer.h"

namespace kelvo {

class HelpLayer : public DialogLayer {
public:
    HelpLayer() = default;
    // fromMap: 1 when opened on the world map. While the page shows, the screen's menus stay off.
    static sprig::Scene* scene(sprig::Layer* opener, int fromMap);
    bool init() override;
    const char* className() const override { return "HelpLayer"; }

    void menuCloseCallback(sprig::Ref* sender);

protected:
    int fromMap = 0;
};

}  // namespace kelvo
