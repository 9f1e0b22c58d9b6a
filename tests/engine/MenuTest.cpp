// Menus: served before layers, fire on touch end inside the item, pressed picture, disabled menus, toggles.
#include "EngineFixture.h"
#include "sprig/Menu.h"
#include "sprig/Sprite.h"

namespace sprig::test {
namespace {

// A layer below the menu that records whether touches reach it.
class Below : public Layer {
public:
    int began = 0;
    static Below* make() {
        auto* b = makeAutoreleased<Below>();
        b->setTouchEnabled(true);
        return b;
    }
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
};

class Menus : public EngineTest {
protected:
    Below* below = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* button = nullptr;
    std::vector<Ref*> fired;

    void SetUp() override {
        EngineTest::SetUp();
        texture("images/btn.png", 100, 40);
        texture("images/btn_down.png", 100, 40);
        Layer* root = runLayer();
        below = Below::make();
        root->addChild(below);
        button = MenuItemImage::create("images/btn.png", "images/btn_down.png", [this](Ref* s) { fired.push_back(s); });
        button->setPosition(240, 400);  // covers x 190..290, y 380..420
        menu = Menu::createWithItems({button});
        root->addChild(menu);
    }
    void touch(TouchPhase phase, float x, float y) {
        Director::getInstance().queueTouch(phase, 0, {x, y});
        frames(1);
    }
};

TEST_F(Menus, ItemFiresOnTouchEndInsideWithThePressedPictureMeanwhile) {
    touch(TouchPhase::Began, 240, 400);
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    EXPECT_EQ(below->began, 0);  // the menu is served first and swallows
    touch(TouchPhase::Moved, 250, 410);
    touch(TouchPhase::Ended, 250, 410);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], button);
    EXPECT_TRUE(button->getNormalImage()->isVisible());

    // Sliding off before lifting cancels the press.
    touch(TouchPhase::Began, 240, 400);
    touch(TouchPhase::Moved, 240, 500);
    EXPECT_FALSE(button->isSelected());
    touch(TouchPhase::Ended, 240, 500);
    EXPECT_EQ(fired.size(), 1u);

    // A touch that begins off every item is not the menu's.
    touch(TouchPhase::Began, 10, 10);
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(below->began, 1);
}

TEST_F(Menus, DisabledMenuOrItemClaimsNoTouch) {
    menu->setEnabled(false);
    touch(TouchPhase::Began, 240, 400);
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(below->began, 1);

    menu->setEnabled(true);
    button->setEnabled(false);
    touch(TouchPhase::Began, 240, 400);
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(below->began, 2);

    // Switching the menu off while a finger is on an item (a dialog opening) means no firing on release.
    button->setEnabled(true);
    touch(TouchPhase::Began, 240, 400);
    menu->setEnabled(false);
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_TRUE(fired.empty());
}

TEST_F(Menus, ToggleSwitchesItsIndexBeforeTheHandlerRuns) {
    std::vector<unsigned> seen;
    MenuItemToggle* toggle = MenuItemToggle::create(
        [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        {MenuItemImage::create("images/btn.png", "images/btn_down.png", nullptr),
         MenuItemImage::create("images/btn_down.png", "images/btn.png", nullptr)});
    toggle->setPosition(100, 100);
    menu->addChild(toggle);
    toggle->setSelectedIndex(1);
    for (int i = 0; i < 3; ++i) {
        touch(TouchPhase::Began, 100, 100);
        touch(TouchPhase::Ended, 100, 100);
    }
    EXPECT_EQ(seen, (std::vector<unsigned>{0, 1, 0}));
    EXPECT_EQ(toggle->getChildrenCount(), 1u);  // only the selected item shows
    toggle->setSelectedIndex(7);                // out of range: kept as it was
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

// A handler that removes its own menu from the tree finishes safely.
TEST_F(Menus, HandlerMayRemoveItsOwnMenu) {
    button->setCallback([this](Ref*) {
        menu->removeFromParent();
        fired.push_back(nullptr);
    });
    touch(TouchPhase::Began, 240, 400);
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_EQ(fired.size(), 1u);
    touch(TouchPhase::Began, 240, 400);
    EXPECT_EQ(below->began, 1);
}

}  // namespace
}  // namespace sprig::test
