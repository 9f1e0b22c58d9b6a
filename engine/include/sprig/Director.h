// The director: running scene, frame loop, the view of the design on the screen, and the scheduler, actions and
// touch dispatch it drives.
#pragma once

#include <memory>
#include <vector>

#include "sprig/ActionManager.h"
#include "sprig/Scheduler.h"
#include "sprig/TouchDispatcher.h"
#include "sprig/Types.h"
#include "sprig/ViewFit.h"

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

    // The scene's size in points, which layouts fill: the design size, whatever the screen's shape.
    Size getVisibleSize() const { return view_.design; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return view_.design; }
    // The screen the scene is shown on and how (see ViewFit.h); the design size stays as it is.
    void setScreen(Size screen, FitPolicy policy = FitPolicy::Fit);
    void setDesignSize(Size design);
    FitPolicy getFitPolicy() const { return policy_; }
    // Scene points to screen points and back; drawing goes through it, and so must touches (screenToScene).
    const ViewFit& getView() const { return view_; }
    Vec2 screenToScene(Vec2 screenPoint) const { return view_.toScene(screenPoint); }
    // The whole screen in scene points: backgrounds that reach past the design area cover this.
    Rect getScreenRect() const { return view_.screenRect(); }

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
    // Input that arrives between frames waits here for the next frame's input step; the location is in scene
    // points (a backend converts screen points with screenToScene).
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

    FitPolicy policy_ = FitPolicy::Fit;
    ViewFit view_;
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
