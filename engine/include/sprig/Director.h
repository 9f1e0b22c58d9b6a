// The director: running scene, frame loop, visible size, and the scheduler, actions and touch dispatch it drives.
#pragma once

#include <memory>
#include <vector>

#include "sprig/ActionManager.h"
#include "sprig/Scheduler.h"
#include "sprig/TouchDispatcher.h"
#include "sprig/Types.h"

namespace sprig {

class Node;
class Renderer;
class Scene;

// One frame (mainLoop): queued input, scheduled callbacks, actions, drawing, autorelease pool drain; then a
// scene change asked for during the frame takes effect (the old scene leaves and is cleaned up, the new one
// enters), so a callback that replaces the scene finishes safely on the old one.
class Director {
public:
    static Director& getInstance();

    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return visibleSize_; }
    void setVisibleSize(Size size) { visibleSize_ = size; }

    // Runs the first scene at once; with a scene already running it acts as replaceScene.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the end of the current frame (the last call wins).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    // The scene that will replace the running one at the frame's end, if any.
    Scene* getNextScene() const { return next_; }

    // Asks the frame loop to end; the program then leaves normally.
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    // Stops / restarts the frame loop. While stopped no frame runs and game time stands still; restarting does
    // not make up the stopped time.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Runs one frame of dt seconds of game time.
    void mainLoop(double dt);
    // Input that arrives between frames waits here for the next frame's input step.
    void queueTouch(TouchPhase phase, int id, Vec2 location);
    void drawScene(Renderer& renderer);
    // Where mainLoop draws; null = no drawing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actions_; }
    TouchDispatcher& getTouchDispatcher() { return *touch_; }
    unsigned long long getTotalFrames() const { return frames_; }

    // Ends the running scene, drops everything the director holds and drains the pool; the next run starts clean.
    void reset();

private:
    Director();
    ~Director();
    void applyNextScene();

    struct QueuedTouch {
        TouchPhase phase;
        int id;
        Vec2 location;
    };

    Size visibleSize_{480, 800};
    Scene* running_ = nullptr;  // retained
    Scene* next_ = nullptr;     // retained
    bool endRequested_ = false;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    unsigned long long frames_ = 0;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<TouchDispatcher> touch_;
    // Two buffers swapped every frame, so that their capacity is kept and a steady frame allocates nothing.
    std::vector<QueuedTouch> input_;
    std::vector<QueuedTouch> handling_;
};

}  // namespace sprig
