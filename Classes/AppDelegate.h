// The game's application object: what happens at launch and when the game goes to and comes back from the background.
#pragma once

#include "sprig/Application.h"

namespace kelvo {

class AppDelegate : public sprig::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    // Sets the frame interval to 1/60 s and shows the first scene.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop and pauses the music.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop and resumes the music.
    void applicationWillEnterForeground() override;
};

}  // namespace kelvo
