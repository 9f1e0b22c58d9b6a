// The game's application object: the three lifecycle hooks the engine calls.
#pragma once

namespace sprig {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Called once when the engine is ready; returns false if the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The application object currently alive, or null.
    static Application* getInstance();
};

}  // namespace sprig
