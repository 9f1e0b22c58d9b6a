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

    // True while a daily reward dialog is shown on `opener` (it keeps the title's start menu off until it pays).
    static bool isShownOn(const sprig::Node* opener);
    // Switches the opener's main menu back on, unless a daily reward dialog still shows on it: leaving the title
    // before the reward is paid would lose it for that showing.
    static void switchOpenerMenuOn(sprig::Node* opener);

private:
    void closeDialog();
    int streakDays = 0;
    bool paid = false;
};

}  // namespace kelvo
