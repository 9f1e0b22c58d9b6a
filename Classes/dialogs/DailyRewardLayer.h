// The daily reward dialog: the four streak slots, closed by its button or after 2 s, paying the reward once.
#pragma once

#include "dialogs/DialogLayer.h"

namespace kelvo {

class DailyRewardLayer : public DialogLayer {
public:
    DailyRewardLayer() = default;
    static sprig::Scene* scene(sprig::Layer* opener);
    bool init() override;
    const char* className() const override { return "DailyRewardLayer"; }

    void menuCallback_backbutton(sprig::Ref* sender);
    void close_Schedule(float elapsed);

private:
    void closeDialog();
    int streakDays = 0;
    bool paid = false;
};

}  // namespace kelvo
