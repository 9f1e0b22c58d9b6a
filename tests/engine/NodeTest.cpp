// Nodes: ownership, tag look-up, drawing order, cleanup on removal, placement of layers versus sprites.
#include "EngineFixture.h"
#include "sprig/Action.h"
#include "sprig/Log.h"
#include "sprig/Sprite.h"

namespace sprig::test {
namespace {

using Nodes = EngineTest;

TEST_F(Nodes, FactoriesAutoreleaseAndParentsOwnTheirChildren) {
    CountedNode* parent = CountedNode::create();
    EXPECT_EQ(parent->referenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::instance().contains(parent));
    parent->retain();
    CountedNode* child = CountedNode::create();
    parent->addChild(child);
    EXPECT_EQ(child->referenceCount(), 2u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(CountedNode::live, 2);  // the child lives through its parent
    parent->release();
    EXPECT_EQ(CountedNode::live, 0);
    CountedNode::create();
    AutoreleasePool::instance().drain();  // nobody kept it
    EXPECT_EQ(CountedNode::live, 0);
}

// The first child added with a tag wins, whatever the z-orders; removal by tag takes that one.
TEST_F(Nodes, TagLookupFindsTheFirstAddedChild) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 5, 7);
    parent->addChild(second, -5, 7);
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(Node::create()->getTag(), Node::kInvalidTag);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), second);
    parent->removeChildByTag(99);  // nothing there: a log line, no harm
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// Children draw by z-order, equal z-orders in the order added; negative z draws below the parent.
TEST_F(Nodes, DrawingOrderIsZThenOrderAdded) {
    Layer* layer = runLayer();
    Sprite* parent = Sprite::createWithTexture(texture("parent"));
    layer->addChild(parent);
    const char* names[] = {"a", "b", "c", "d", "e"};
    const int zs[] = {1, -1, 0, 1, 0};
    for (int i = 0; i < 5; ++i) parent->addChild(Sprite::createWithTexture(texture(names[i])), zs[i]);
    RecordingRenderer r;
    Director::getInstance().drawScene(r);
    EXPECT_EQ(r.drawn, (std::vector<std::string>{"b", "parent", "c", "e", "a", "d"}));
    std::vector<std::string> order;
    for (Node* n : parent->getChildren()) order.push_back(static_cast<Sprite*>(n)->getTexture()->getPath());
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "e", "a", "d"}));
    parent->getChildByTag(-1)->setZOrder(5);  // "a" moves to the top
    r.drawn.clear();
    Director::getInstance().drawScene(r);
    EXPECT_EQ(r.drawn.back(), "a");
    parent->setVisible(false);  // hides the subtree
    r.drawn.clear();
    Director::getInstance().drawScene(r);
    EXPECT_TRUE(r.drawn.empty());
}

// A sprite whose drawing takes other nodes out of the tree, as a call-back run while drawing might.
class RemovingSprite : public Sprite {
public:
    std::vector<Node*> victims;
    void draw(Renderer& renderer, const AffineTransform& toWorld) override {
        Sprite::draw(renderer, toWorld);
        for (Node* n : victims) n->removeFromParentAndCleanup(true);
        victims.clear();
    }
};

// Siblings taken out (and freed) while a frame draws are not drawn in it; the others still are, in order.
TEST_F(Nodes, ChildrenRemovedWhileDrawingAreSkipped) {
    Layer* layer = runLayer();
    auto* remover = new RemovingSprite();
    remover->setTexture(texture("remover"));
    remover->autorelease();
    Sprite* below = Sprite::createWithTexture(texture("below"));
    Sprite* next = Sprite::createWithTexture(texture("next"));
    Sprite* last = Sprite::createWithTexture(texture("last"));
    layer->addChild(below, -1);
    layer->addChild(remover);
    layer->addChild(next);
    layer->addChild(last);
    next->addChild(Sprite::createWithTexture(texture("nephew")));  // a subtree goes whole
    AutoreleasePool::instance().drain();  // the tree alone owns them now: a removed one is freed at once
    remover->victims = {next, below};
    RecordingRenderer r;
    Director::getInstance().drawScene(r);
    EXPECT_EQ(r.drawn, (std::vector<std::string>{"below", "remover", "last"}));
    r.drawn.clear();
    Director::getInstance().drawScene(r);
    EXPECT_EQ(r.drawn, (std::vector<std::string>{"remover", "last"}));
}

// Removal with cleanup stops the subtree's actions and callbacks for good; without, they wait and go on later.
TEST_F(Nodes, RemovalWithCleanupStopsActionsAndCallbacks) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup);
        Director::getInstance().reset();
        Layer* layer = runLayer();
        Node* node = Node::create();
        Node* grandchild = Node::create();
        node->addChild(grandchild);
        layer->addChild(node);
        int fired = 0;
        grandchild->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++fired; })}));
        node->scheduleOnce([&](float) { ++fired; }, 0.1f, "t");
        node->retain();
        node->removeFromParentAndCleanup(cleanup);
        EXPECT_FALSE(node->isRunning());
        EXPECT_EQ(grandchild->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        frames(30);
        EXPECT_EQ(fired, 0);
        layer->addChild(node);
        node->release();
        frames(30);
        EXPECT_EQ(fired, cleanup ? 0 : 2);
    }
}

TEST_F(Nodes, LayersArePlacedByTheirCornerSpritesByTheirAnchor) {
    Layer* root = runLayer();
    Layer* layer = Layer::create();
    layer->setContentSize({100, 50});
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setPosition(10, 20);
    layer->setScale(2);  // scaled about its centre: the centre stays at (60, 45)
    root->addChild(layer);
    EXPECT_EQ(layer->boundingBox(), Rect(-40, -5, 200, 100));

    Sprite* sprite = Sprite::createWithTexture(texture("s", 40, 20));
    sprite->setPosition(10, 20);
    root->addChild(sprite);
    EXPECT_EQ(sprite->boundingBox(), Rect(-10, 10, 40, 20));

    // A scene added to a layer (how dialogs are built) is placed by its corner too.
    Scene* dialog = Scene::create();
    dialog->setPosition(0, 100);
    Sprite* button = Sprite::createWithTexture(texture("b", 10, 10));
    button->setPosition(240, 400);
    dialog->addChild(button);
    root->addChild(dialog, 10);
    EXPECT_EQ(button->worldBoundingBox(), Rect(235, 495, 10, 10));
    EXPECT_EQ(button->convertToNodeSpace({240, 500}), Vec2(5, 5));
    EXPECT_EQ(button->convertToWorldSpace({0, 0}), Vec2(235, 495));
    EXPECT_TRUE(dialog->isRunning());
    EXPECT_TRUE(button->isRunning());
}

TEST_F(Nodes, SpritesFromTexturesAndMissingFiles) {
    Texture* sheet = texture("sheet", 64, 32);
    Sprite* cell = Sprite::createWithTexture(sheet, {32, 0, 32, 32});
    EXPECT_EQ(cell->getContentSize(), Size(32, 32));
    EXPECT_EQ(TextureCache::instance().addImage("sheet"), sheet);  // a second request is a lookup

    setLogCapture(true);
    takeLogLines();
    Sprite* missing = Sprite::create("images/no-such-file.png");
    const auto lines = takeLogLines();
    setLogCapture(false);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("images/no-such-file.png"), std::string::npos);
    RecordingRenderer r;
    missing->visit(r, AffineTransform::identity(), 255);  // draws nothing, does not crash
    EXPECT_TRUE(r.drawn.empty());
}

}  // namespace
}  // namespace sprig::test
