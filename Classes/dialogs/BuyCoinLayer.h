// BuyCoinLayer: the notice that coins are short, dropped over the opener of the dialog that asked for coins.
#pragma once

#include "dialogs/DialogLayer.h"

namespace kelvo {

class BuyCoinLayer : public DialogLayer {
public:
    // The asking dialog plays the button sound and pushes DialogId::CoinNotice on its own opener.
    static sprig::Scene* scene(sprig::Layer* opener, bool flag);

    bool init() override;
    const char* className() const override { return "BuyCoinLayer"; }

    void menuCloseCallback(sprig::Ref* sender);

private:
    bool flag = false;
};

}  // namespace kelvo
