// Nodes: placement, the child list in drawing order, actions and callbacks, drawing and geometry.
#include "sprig/Node.h"

#include <algorithm>
#include <memory>

#include "DirectorAccess.h"
#include "sprig/Action.h"
#include "sprig/Director.h"
#include "sprig/Json.h"
#include "sprig/Log.h"

namespace sprig {

namespace {
unsigned long long gArrival = 0;  // global so that order-added survives moving a node between parents

// The children a visit walks, as they were when it began. They are not retained (a frame would touch every node
// twice more for that); instead every removal of a child anywhere is counted, and once the count moves during a
// visit (drawing one child removed another), a child is visited only while it is still in the list, since one
// taken out may be gone.
using VisitList = std::vector<Node*>;
std::size_t visitDepth = 0;
unsigned long long gDetached = 0;

// One list per depth, each allocated once; held by pointer so that growing the outer list moves no inner one.
VisitList& visitListAt(std::size_t depth) {
    static std::vector<std::unique_ptr<VisitList>> lists;
    while (lists.size() <= depth) lists.push_back(std::make_unique<VisitList>());
    return *lists[depth];
}
}  // namespace

Node::Node() = default;

Node* Node::create() { return makeAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    if (detail::directorAlive()) {
        Director& d = Director::getInstance();
        d.getActionManager().removeAllActionsFromTarget(this);
        d.getScheduler().unscheduleAllForTarget(this);
    }
    std::vector<Node*> kids;
    kids.swap(children_);
    for (Node* child : kids) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::settleContent() const {
    contentStale_ = false;  // first, so that building may read the size without coming back here
    // Building the content is part of reading it: the picture is a cache of the node's value, not a change of it.
    const_cast<Node*>(this)->buildContent();
}

void Node::setOpacity(int opacity) { opacity_ = std::clamp(opacity, 0, 255); }

void Node::setZOrder(int z) {
    zOrder_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: %s already has a parent; ignored", child->className());
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child; ignored");
        return;
    }
    child->tag_ = tag;
    insertChild(child, z);
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->zOrder_ = z;
    child->arrival_ = ++gArrival;
    children_.push_back(child);
    childrenDirty_ = true;
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // Order added, not drawing order: the first child added with the tag wins.
    Node* best = nullptr;
    for (Node* child : children_)
        if (child->tag_ == tag && (!best || child->arrival_ < best->arrival_)) best = child;
    return best;
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    RefPtr<Node> keep(child);  // survives its own onExit even if that drops the last other reference
    ++gDetached;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// ---- actions and callbacks ----

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    Director::getInstance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().numberOfRunningActionsInTarget(this);
}

void Node::schedule(SchedulerFunc fn, const std::string& key) {
    schedule(std::move(fn), 0, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(SchedulerFunc fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(SchedulerFunc fn, float interval, unsigned repeat, float delay, const std::string& key) {
    Director::getInstance().getScheduler().schedule(std::move(fn), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(SchedulerFunc fn, float delay, const std::string& key) {
    Director::getInstance().getScheduler().schedule(std::move(fn), this, 0, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler().unschedule(key, this); }
void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(key, this);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    const std::vector<Node*> kids = children_;
    for (Node* child : kids) child->cleanup();
}

void Node::onEnter() {
    RefPtr<Node> keep(this);
    running_ = true;
    Director::getInstance().getScheduler().resumeTarget(this);
    Director::getInstance().getActionManager().resumeTarget(this);
    const std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (const auto& child : kids)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    RefPtr<Node> keep(this);
    const std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (const auto& child : kids)
        if (child->running_) child->onExit();
    Director::getInstance().getScheduler().pauseTarget(this);
    Director::getInstance().getActionManager().pauseTarget(this);
    running_ = false;
}

// ---- geometry ----

AffineTransform Node::nodeToParentTransform() const {
    const Vec2 ap = getAnchorPointInPoints();
    // p' = position + s * (p - anchor), plus the anchor offset for nodes placed by their lower-left corner.
    float tx = position_.x - scaleX_ * ap.x;
    float ty = position_.y - scaleY_ * ap.y;
    if (ignoreAnchor_) {
        tx += ap.x;
        ty += ap.y;
    }
    return {scaleX_, 0, 0, scaleY_, tx, ty};
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().after(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Vec2 Node::convertToWorldSpace(Vec2 p) const { return nodeToWorldTransform().apply(p); }
Vec2 Node::convertToNodeSpace(Vec2 p) const { return worldToNodeTransform().apply(p); }

Rect Node::boundingBox() const {
    const Size& size = getContentSize();
    return nodeToParentTransform().applyToRect({0, 0, size.width, size.height});
}

Rect Node::worldBoundingBox() const {
    const Size& size = getContentSize();
    return nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, int parentOpacity) {
    if (!visible_) return;
    RefPtr<Node> keep(this);
    const AffineTransform toWorld = parentToWorld.after(nodeToParentTransform());
    displayedOpacity_ = opacity_ * parentOpacity / 255;
    if (children_.empty()) {  // most nodes drawn (sprites) are leaves: no list of children to walk
        draw(renderer, toWorld);
        return;
    }
    visitWithChildren(renderer, toWorld);
}

void Node::visitWithChildren(Renderer& renderer, const AffineTransform& toWorld) {
    sortChildren();
    // The children as they were when the visit began (drawing one may remove another), in a list kept per depth
    // of the tree so that a steady frame reuses its capacity instead of allocating.
    VisitList& kids = visitListAt(visitDepth);
    kids.assign(children_.begin(), children_.end());
    const unsigned long long detached = gDetached;
    auto stillHere = [&](const Node* kid) {
        return detached == gDetached || std::find(children_.begin(), children_.end(), kid) != children_.end();
    };
    // A child's node is asked for from memory one child ahead: among thousands of sprites it is seldom in the
    // cache any more, and the drawing of the one before hides the wait.
    auto fetchAfter = [&](std::size_t k) {
        if (k + 1 < kids.size() && detached == gDetached) {
            const char* next = reinterpret_cast<const char*>(kids[k + 1]);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
            __builtin_prefetch(next + 191);  // a sprite's last fields, which may start a fourth line
        }
    };
    ++visitDepth;
    std::size_t i = 0;
    for (; i < kids.size(); ++i) {
        if (!stillHere(kids[i])) continue;
        fetchAfter(i);
        if (kids[i]->zOrder_ >= 0) break;
        kids[i]->visit(renderer, toWorld, displayedOpacity_);
    }
    draw(renderer, toWorld);
    for (; i < kids.size(); ++i) {
        if (!stillHere(kids[i])) continue;
        fetchAfter(i);
        kids[i]->visit(renderer, toWorld, displayedOpacity_);
    }
    --visitDepth;
    kids.clear();
}

void Node::draw(Renderer&, const AffineTransform&) {}

void Node::describe(JsonWriter&) const {}

// ---- scene ----

Scene::Scene() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getVisibleSize());
}

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

}  // namespace sprig
