// The game's application object: launch (frame rate, play streak, daily gift, title screen), background, foreground.
#pragma once

#include "sprig/Application.h"

namespace kelvo {

class AppDelegate : public sprig::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The once-a-day bookkeeping of a launch: the play streak, then the daily gift if it is due.
    static void updatePlayStreakAndGift();
};

}  // namespace kelvo
