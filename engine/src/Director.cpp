// The director: the frame loop's steps in order and the scene change at the frame's end.
#include "sprig/Director.h"

#include "DirectorAccess.h"
#include "ParticleCache.h"
#include "sprig/Log.h"
#include "sprig/Node.h"
#include "sprig/Platform.h"
#include "sprig/Ref.h"
#include "sprig/Renderer.h"
#include "sprig/Texture.h"

namespace sprig {

namespace {
bool gDirectorAlive = false;
}

bool detail::directorAlive() { return gDirectorAlive; }

Director& Director::getInstance() {
    static Director director;
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actions_(std::make_unique<ActionManager>()),
      touch_(std::make_unique<TouchDispatcher>()) {
    // Built before the director, so they outlive it at exit when it releases what it holds.
    AutoreleasePool::instance();
    TextureCache::instance();
    gDirectorAlive = true;
}

Director::~Director() {
    // The alive flag stays true during reset(), so nodes destroyed there can still reach the
    // director; those destroyed later see false.
    reset();
    gDirectorAlive = false;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    // Only the first scene enters at once. With one already running, the call becomes a
    // replacement that waits for the end of the frame.
    if (running_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    running_->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // Retain comes before release because the scene may already be the pending one: its count goes
    // 1, 2, 1 instead of touching 0. If several replacements are asked for in one frame, the last
    // wins.
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

void Director::applyNextScene() {
    if (!next_) return;
    Scene* incoming = next_;
    // Cleared before any callback runs, so a replaceScene() made from onExit() or onEnter() is
    // queued for the next frame and not lost.
    next_ = nullptr;
    if (incoming == running_) {  // replacing a scene with itself changes nothing
        // Drops the reference replaceScene() took; the one held through running_ remains.
        incoming->release();
        return;
    }
    Scene* outgoing = running_;
    running_ = incoming;
    if (outgoing) {
        // The old scene leaves fully before the new one enters, though running_ already names the
        // new one during these callbacks.
        outgoing->onExit();
        outgoing->cleanup();
        outgoing->release();
    }
    running_->onEnter();
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) interval_ = seconds;
}

void Director::setScreen(Size screen, FitPolicy policy) {
    policy_ = policy;
    view_ = fitView(view_.design, screen, policy);
}

void Director::setDesignSize(Size design) { view_ = fitView(design, view_.screen, policy_); }

void Director::queueTouch(TouchPhase phase, int id, Vec2 location) { input_.push_back({phase, id, location}); }

void Director::mainLoop(double dt) {
    ++frames_;
    clock().advanceFrame(dt);

    // Input queued since the last frame; a handler may queue more, which waits for the next frame.
    handling_.swap(input_);
    for (const QueuedTouch& e : handling_) touch_->handleTouch(e.phase, e.id, e.location);
    handling_.clear();

    // Timers run first, then actions, then drawing, so the picture shows this frame's changes.
    scheduler_->update(dt);
    actions_->update(dt);
    if (renderer_) drawScene(*renderer_);
    // A pending scene survives this drain through the reference replaceScene() took. The second
    // drain covers what the scene change itself leaves in the pool.
    AutoreleasePool::instance().drain();
    applyNextScene();
    AutoreleasePool::instance().drain();
}

void Director::drawScene(Renderer& renderer) {
    renderer.beginFrame({0, 0, 0, 255});
    if (running_) running_->visit(renderer, view_.toScreenTransform(), 255);
    renderer.endFrame();
}

void Director::reset() {
    input_.clear();
    handling_.clear();
    if (touch_) touch_->cancelAll();
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    // running_ is emptied before the callbacks, so code called from onExit() or cleanup() finds no
    // running scene.
    if (running_) {
        Scene* s = running_;
        running_ = nullptr;
        s->onExit();
        s->cleanup();
        s->release();
    }
    if (touch_) touch_->removeAllDelegates();
    if (actions_) actions_->removeAll();
    if (scheduler_) scheduler_->unscheduleAll();
    // The pool is drained after the scene, actions and timers let go and before the caches are
    // emptied; the drain further down catches anything autoreleased meanwhile.
    AutoreleasePool::instance().drain();
    detail::clearParticleCache();  // it holds pictures, and the next run may search other folders
    TextureCache::instance().removeAll();
    AutoreleasePool::instance().drain();
    // Loop settings return to their defaults, 60 frames a second among them. The view, fit policy
    // and renderer are kept.
    endRequested_ = false;
    animating_ = true;
    interval_ = 1.0 / 60;
    frames_ = 0;
}

}  // namespace sprig
