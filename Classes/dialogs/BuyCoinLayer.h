// BuyCoinLayer: the notice that coins are short, dropped over the opener of the dialog that asked for coins.
#pragma once

#include "dialogs/DialogLayer.h"

namespace kelvo {

class BuyCoinLayer : public DialogLayer {
public:
    static sprig::Scene* scene(sprig::Layer* opener, bool flag);
    // What the asking dialog does: button sound, then the notice on its opener under tag 100 with its drop.
    static void openOn(sprig::Layer* opener);

    bool init() override;
    const char* className() const override { return "BuyCoinLayer"; }

    void menuCloseCallback(sprig::Ref* sender);

private:
    bool flag = false;
};

}  // namespace kelvo
