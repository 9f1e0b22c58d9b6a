// The scene-graph node: placement, children ordered by z, tags, actions, scheduled callbacks, drawing and dump.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sprig/Ref.h"
#include "sprig/Scheduler.h"
#include "sprig/Types.h"

namespace sprig {

class Action;
class JsonWriter;
class Renderer;
class Texture;

// A node owns its children (it retains them). Children are kept in drawing order: by z-order, and in the order
// they were added among equal z-orders. A node is "running" while it is part of the running scene; its actions
// and scheduled callbacks only advance while it runs (they wait while it is off the tree).
//
// Placement: a node's position is where its anchor point sits in its parent, unless it ignores the anchor for
// placement (layers, scenes and menus do): then the position is its lower-left corner and the anchor is only the
// centre of scaling.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // Placement
    void setPosition(float x, float y) { position_ = {x, y}; }  // inline: a moving node sets it every frame
    void setPosition(Vec2 p) { setPosition(p.x, p.y); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    // (0,0) lower-left .. (1,1) upper-right of the content.
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        const Size& size = getContentSize();
        return {anchor_.x * size.width, anchor_.y * size.height};
    }
    void ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Meaningful when both scales are equal; returns the x scale.
    float getScale() const { return scaleX_; }
    virtual void setContentSize(const Size& size) { contentSize_ = size; }
    // A node whose content is built on demand (a label's picture) builds it here first, so the size is current.
    const Size& getContentSize() const {
        if (contentStale_) settleContent();
        return contentSize_;
    }

    // Looks. Opacity multiplies down the tree when drawn.
    virtual void setOpacity(int opacity);
    int getOpacity() const { return opacity_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }

    // Tree
    void setZOrder(int z);
    int getZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // The first child (in the order added) carrying the tag, or null.
    Node* getChildByTag(int tag) const;
    // cleanup: stop the child's actions and scheduled callbacks (and its subtree's) as it leaves.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // In drawing order.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    bool isRunning() const { return running_; }

    // Actions. runAction retains the action until it ends or is stopped; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Scheduled callbacks, keyed by name per node (a key scheduled again replaces the old one).
    void schedule(SchedulerFunc fn, const std::string& key);
    void schedule(SchedulerFunc fn, float interval, const std::string& key);
    void schedule(SchedulerFunc fn, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(SchedulerFunc fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Stops actions and scheduled callbacks of this node and its whole subtree.
    virtual void cleanup();
    // Called when the node joins / leaves the running scene (whole subtree). Overrides must call the base.
    virtual void onEnter();
    virtual void onExit();

    // Geometry
    // From this node's space to its parent's.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;
    // The content rectangle in world space.
    Rect worldBoundingBox() const;
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    // Drawing: visit() draws children of negative z, then the node itself, then the other children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, int parentOpacity);
    // Draws this node only; toWorld maps its content space to world points.
    virtual void draw(Renderer& renderer, const AffineTransform& toWorld);
    // Opacity as drawn this frame (own opacity times the ancestors').
    int getDisplayedOpacity() const { return displayedOpacity_; }

    // Dump (the headless runner's view of the tree)
    virtual const char* className() const { return "Node"; }
    // Shown as "texture" / "rect" / "text"; none means null.
    virtual const Texture* dumpTexture() const { return nullptr; }
    virtual std::optional<Rect> dumpRect() const { return std::nullopt; }
    virtual std::optional<std::string> dumpText() const { return std::nullopt; }
    // Extra fields of this kind of node, written inside its object after the common ones. Overrides call the
    // base first.
    virtual void describe(JsonWriter& out) const;

    // Free-form pointer for the game; not owned.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

public:
    Node();

protected:
    // For content that is costly to build and may change several times before anyone looks (a label's text):
    // the node marks it stale, and buildContent runs once, at the first look at the size, the drawing or dump.
    void markContentStale() { contentStale_ = true; }
    virtual void buildContent() {}

private:
    void settleContent() const;
    void insertChild(Node* child, int z);
    void sortChildren() const;
    void detachChild(Node* child, std::size_t index, bool cleanup);
    // visit's part for a node with children, out of line so that a leaf's visit stays small.
    void visitWithChildren(Renderer& renderer, const AffineTransform& toWorld);

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    Size contentSize_;
    mutable bool contentStale_ = false;
    int opacity_ = 255;
    int displayedOpacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    unsigned long long arrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    void* userData_ = nullptr;
    // The action manager's chain of this node's running actions: its first and last entry (none: UINT32_MAX).
    friend class ActionManager;
    std::uint32_t firstAction_ = UINT32_MAX, lastAction_ = UINT32_MAX;
};

// The root of a screen. Placed by its lower-left corner, content size = the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* className() const override { return "Scene"; }

public:
    Scene();

protected:
};

}  // namespace sprig
