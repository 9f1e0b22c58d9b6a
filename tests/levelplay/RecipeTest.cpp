// Tests of the shared screen and dialog recipe: factors, factories, entrances, the navigator's stack and the
// screen controls that follow it, digit strips.
#include "dialogs/DialogLayer.h"
#include "InProcess.h"
#include "shell/Layout.h"
#include "shell/Navigator.h"
#include "shell/Tags.h"

#include <gtest/gtest.h>

#include <functional>

#include "sprig/Menu.h"
#include "sprig/Sprite.h"

using namespace kelvo;
using kelvo::test::InProcess;

namespace {

// A dialog whose build step reads what its factory stored, and can be told to fail.
class ProbeDialog : public DialogLayer {
public:
    // The lambda stores the arguments on the new dialog before init runs. Storing them later would
    // leave init with the defaults, and neither the recorded argument nor the forced failure would
    // work.
    static sprig::Scene* scene(sprig::Layer* opener, int arg, bool fail) {
        return dialogScene<ProbeDialog>(opener, [&](ProbeDialog& d) {
            d.arg = arg;
            d.fail = fail;
        });
    }
    bool init() override {
        // Returning false makes the factory give back a scene without children, which the first
        // test checks.
        if (!initDialog() || fail) return false;
        // These copies record what init could see at this moment, so a test can tell arguments
        // stored in time from ones stored too late.
        seenOpener = opener;
        seenArg = arg;
        const Layout l = layout();
        // This has to stay the dialog's first child, because the layout test reads it back as the
        // first child of the first child.
        l.addSprite(this, "images/gb.png", l.at(240, 400), {0.5f, 0.5f}, 0);
        return true;
    }
    int arg = 0;
    bool fail = false;
    sprig::Layer* seenOpener = nullptr;
    int seenArg = 0;
};

// A world map in miniature: every control a dialog can hold.
class ProbeScreen : public sprig::Layer, public Screen {
public:
    ProbeScreen() : Screen(ScreenId::WorldMap) {}
    static ProbeScreen* create() { return createLayer<ProbeScreen>(); }
    bool init() override {
        if (!sprig::Layer::init()) return false;
        addChild(mainMenu, 2, tags::kMainMenu);
        addChild(icons, 1);
        addChild(drag, 1);
        // Both layers are switched on here, so that all four controls start out taking touches and
        // a change shows which dialog holds them.
        drag->setTouchEnabled(true);
        board->setTouchEnabled(true);
        addChild(board, 0);
        // Tells the screen which node plays which role. `on` lists the four in the same order.
        setControls({.mainMenu = mainMenu, .levelIcons = icons, .mapDrag = drag, .board = board});
        return true;
    }
    // Member initialisers run before init is called, so the four controls exist by the time init
    // adds them.
    sprig::Menu* mainMenu = sprig::Menu::create();
    sprig::Menu* icons = sprig::Menu::create();
    sprig::Layer* drag = sprig::Layer::create();
    sprig::Layer* board = sprig::Layer::create();

    // Which controls take touches, as main menu, icons, drag, board.
    std::array<bool, 4> on() const {
        return {mainMenu->isEnabled(), icons->isEnabled(), drag->isTouchEnabled(), board->isTouchEnabled()};
    }
    // The search goes on past the first match, so of several open dialogs with this id the last
    // child is given, and null when there is none. The tagged child is only the node around the
    // dialog, which is its first child.
    DialogLayer* top(DialogId id) const {
        DialogLayer* found = nullptr;
        for (sprig::Node* c : getChildren())
            if (c->getTag() == tags::of(id) && !c->getChildren().empty())
                found = dynamic_cast<DialogLayer*>(c->getChildren()[0]);
        return found;
    }
    int count(DialogId id) const {
        int n = 0;
        for (sprig::Node* c : getChildren()) n += c->getTag() == tags::of(id) ? 1 : 0;
        return n;
    }
};

struct Probe {
    sprig::Scene* scene = sprig::Scene::create();
    ProbeScreen* screen = ProbeScreen::create();
    // The scene holds the screen, and the tests run this scene before they open dialogs on the
    // screen.
    Probe() { scene->addChild(screen); }
};

}  // namespace

TEST(Recipe, DialogFactoryStoresArgumentsBeforeBuildingAndFailsToAnEmptyScene) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    // Declared after the engine, so the engine exists before the probe makes its nodes and is
    // still there when the probe goes.
    Probe o;
    engine.run(o.scene);
    sprig::Scene* ok = ProbeDialog::scene(o.screen, 42, false);
    ASSERT_EQ(ok->getChildrenCount(), 1u);
    auto* probe = dynamic_cast<ProbeDialog*>(ok->getChildren()[0]);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->seenOpener, o.screen);
    EXPECT_EQ(probe->seenArg, 42);
    // A failed build gives an empty scene and not null, so the child count can be read directly.
    EXPECT_EQ(ProbeDialog::scene(o.screen, 1, true)->getChildrenCount(), 0u);
}

TEST(Recipe, DesignFactorsScaleLayoutAndDropButNotTheBounce) {
    InProcess engine({720, 1280}, "", LEVELPLAY_FIXTURES);
    Probe o;
    engine.run(o.scene);
    const Layout l = Layout::fromVisibleSize();
    // On any screen the layout is in design points; the director's view fits the design to the 720 x 1280.
    EXPECT_FLOAT_EQ(l.sx, 1.0f);
    EXPECT_FLOAT_EQ(l.sy, 1.0f);

    // The indexes lead from the scene to the dialog and from there to the sprite its init added.
    auto sprite = InProcess::dump(ProbeDialog::scene(o.screen, 0, false))["children"][0]["children"][0];
    EXPECT_FLOAT_EQ(sprite["x"].get<float>(), 240.0f);
    EXPECT_FLOAT_EQ(sprite["y"].get<float>(), 400.0f);
    EXPECT_FLOAT_EQ(sprite["scale_x"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(sprite["scale_y"].get<float>(), 1.0f);

    // The lives dialog drops 680 design points.
    sprig::Node* node = Navigator::push(o.screen, DialogId::BuyLives);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(o.screen->getChildByTag(tags::of(DialogId::BuyLives)), node);
    EXPECT_EQ(node->getZOrder(), tags::kDialogZ);
    engine.frames(13);  // the 0.2 s move is done after 12 frames
    EXPECT_NEAR(node->getPositionY(), -680.0f, 0.01f);
    engine.frames(5);  // in the middle of the bounce: 10 points high at most, whatever the factors
    // Frame 18 is 6 frames after the move ended. The dialog must then be between 5 and 10 points
    // above its resting place, with 0.01 allowed for rounding.
    EXPECT_GT(node->getPositionY(), -680.0f + 5.0f);
    EXPECT_LE(node->getPositionY(), -680.0f + 10.0f + 0.01f);
    // By frame 28 the dialog is at rest again, so the bounce has to end within 16 frames after the
    // move.
    engine.frames(10);
    EXPECT_NEAR(node->getPositionY(), -680.0f, 0.01f);
}

TEST(Recipe, ADialogPoppedDuringItsEntranceGoesAtOnceAndOnlyItself) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    Probe o;
    engine.run(o.scene);
    // Both dialogs have the same id and so the same tag. Only the node itself tells them apart,
    // which is what makes closing the wrong one possible.
    sprig::Node* first = Navigator::push(o.screen, DialogId::BuyItem, {.item = 1002, .entranceTime = 0.4f});
    sprig::Node* second = Navigator::push(o.screen, DialogId::BuyItem, {.item = 1003, .entranceTime = 0.4f});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Three frames are 0.05 s of an entrance of 0.4 s, so the second dialog is still moving when
    // it is popped.
    engine.frames(3);
    // This reference keeps the node alive after the pop, so that its parent and its actions can
    // still be read.
    sprig::RefPtr<sprig::Node> keepSecond(second);
    EXPECT_GT(second->getNumberOfRunningActions(), 0u);

    // The navigator takes the dialog, not the node around it, so the node's first child is passed.
    Navigator::pop(dynamic_cast<DialogLayer*>(second->getChildren()[0]));
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(second->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(o.screen->getChildByTag(tags::of(DialogId::BuyItem)), first);
    EXPECT_FALSE(o.screen->mainMenu->isEnabled()) << "the first still holds the menu";

    // With the second gone, the search for the last one open finds the first.
    Navigator::pop(o.screen->top(DialogId::BuyItem));
    EXPECT_EQ(o.screen->count(DialogId::BuyItem), 0);
    EXPECT_TRUE(o.screen->mainMenu->isEnabled());
    engine.frames(2);  // nothing dangling runs on
}

// A control takes touches while no dialog on the stack, nor the screen, holds it, whatever order they go in.
TEST(Recipe, ScreenControlsFollowTheWholeStack) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    Probe o;
    engine.run(o.scene);
    ProbeScreen* s = o.screen;
    using On = std::array<bool, 4>;
    // Each row works on what the rows before it left behind, so their order matters and none can
    // be moved or dropped alone. The flags are main menu, icons, drag and board. After the offer
    // gives back the main menu the row still reads 0, 0, 1, 1, because the pre-level dialog below
    // holds both menus. Once that one goes too, all four are on, although the offer is still open.
    const struct {
        const char* what;
        std::function<void()> step;
        On on;
    } steps[] = {
        {"pre-level dialog", [&] { Navigator::push(s, DialogId::StartGame, {.level = 1}); }, {0, 0, 1, 1}},
        {"booster offer over it", [&] { Navigator::push(s, DialogId::BuyItem, {.item = 1005}); }, {0, 0, 1, 1}},
        {"the offer gives its menu back",
         [&] { Navigator::giveBack(s->top(DialogId::BuyItem), control::kMainMenu); },
         {0, 0, 1, 1}},
        {"the pre-level dialog goes first", [&] { Navigator::pop(s->top(DialogId::StartGame)); }, {1, 1, 1, 1}},
        {"the offer goes", [&] { Navigator::pop(s->top(DialogId::BuyItem)); }, {1, 1, 1, 1}},
        {"shop", [&] { Navigator::push(s, DialogId::Shop); }, {0, 0, 0, 1}},
        {"coin notice over it holds nothing more", [&] { Navigator::push(s, DialogId::CoinNotice); }, {0, 0, 0, 1}},
        {"the shop goes under the notice", [&] { Navigator::pop(s->top(DialogId::Shop)); }, {1, 1, 1, 1}},
        {"the notice goes", [&] { Navigator::pop(s->top(DialogId::CoinNotice)); }, {1, 1, 1, 1}},
        {"side menu", [&] { Navigator::push(s, DialogId::SideMenu); }, {0, 0, 1, 1}},
        {"a switch gives the main menu back",
         [&] { Navigator::giveBack(s->top(DialogId::SideMenu), control::kMainMenu); },
         {1, 0, 1, 1}},
        {"closed by its corner button", [&] { EXPECT_TRUE(Navigator::dismiss(s, DialogId::SideMenu)); }, {1, 1, 1, 1}},
        {"the screen holds its board",
         [&] { Navigator::holdScreen(s, control::kBoard | control::kMainMenu); },
         {0, 1, 1, 0}},
        {"failed dialog", [&] { Navigator::push(s, DialogId::LevelFailed, {.level = 1}); }, {0, 1, 1, 0}},
        {"it goes, the screen still holds", [&] { Navigator::pop(s->top(DialogId::LevelFailed)); }, {0, 1, 1, 0}},
        {"the screen lets go",
         [&] { Navigator::releaseScreen(s, control::kBoard | control::kMainMenu); },
         {1, 1, 1, 1}},
    };
    for (const auto& st : steps) {
        st.step();
        // Read straight after the step with no frame between, so the navigator has to switch the
        // controls at once.
        EXPECT_EQ(s->on(), st.on) << st.what;
    }
}

TEST(Recipe, TheSideMenuComesAndGoesWithItsCornerButton) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    Probe o;
    engine.run(o.scene);
    ProbeScreen* s = o.screen;
    // One push brings two nodes, the panel and its corner button, each with a tag of its own.
    Navigator::push(s, DialogId::SideMenu);
    EXPECT_EQ(s->count(DialogId::SideMenu), 1);
    EXPECT_EQ(s->count(DialogId::CornerMenu), 1);
    EXPECT_TRUE(Navigator::isShown(s, DialogId::CornerMenu));
    // The help page takes the panel's place: both side-menu nodes go, the page holds the menus.
    Navigator::push(s, DialogId::Help);
    Navigator::popAll(s, DialogId::SideMenu);
    EXPECT_EQ(s->count(DialogId::SideMenu) + s->count(DialogId::CornerMenu), 0);
    // Only the help page is left, and it holds the main menu and the icons while drag and board
    // stay on.
    EXPECT_EQ(s->on(), (std::array<bool, 4>{0, 0, 1, 1}));
    // With no side menu open there is nothing to close, and the call says so with false.
    EXPECT_FALSE(Navigator::dismiss(s, DialogId::SideMenu));
    // A node outside any screen has nothing to open on.
    sprig::RefPtr<sprig::Layer> stray(sprig::Layer::create());
    // The push fails with null and also leaves a line in the log, which the next check looks for.
    EXPECT_EQ(Navigator::push(stray.get(), DialogId::Help), nullptr);
    EXPECT_TRUE(InProcess::logged("no screen"));
}

TEST(Recipe, DigitsAreCutFromTheStripAndCentred) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    Probe o;
    engine.run(o.scene);
    const Layout l = Layout::fromVisibleSize();
    // The strip's texture, made in memory: ten cells of 32 x 43.
    sprig::Image strip;
    strip.width = 320;
    strip.height = 43;
    // Four bytes for each pixel, all 255. The picture itself does not matter, since only positions
    // and texture rectangles are compared.
    strip.pixels.assign(320 * 43 * 4, 255);
    // Stored under the strip's own file name before the holder is made, so that a lookup by that
    // name finds this texture.
    sprig::TextureCache::instance().addTexture(kDigitsLarge.file, sprig::Texture::create(strip, kDigitsLarge.file));
    sprig::SpriteBatch* holder = Layout::addStripHolder(o.screen, kDigitsLarge);
    EXPECT_EQ(o.screen->getChildByTag(tags::kStripHolder), holder);
    l.addNumber(o.screen, holder, kDigitsLarge, 100, 330, 1235, 1);
    std::vector<sprig::Sprite*> digits;
    // The screen also has its menus, its layers and the strip holder as children, so the digits
    // are picked out by type.
    for (sprig::Node* c : o.screen->getChildren())
        if (auto* s = dynamic_cast<sprig::Sprite*>(c)) digits.push_back(s);
    ASSERT_EQ(digits.size(), 3u);
    const float xs[3] = {300, 330, 360};
    // Cells are 32 wide and start with digit 0, so the 1 of 100 is cut at 32 and both zeros at 0.
    // Their order shows that the digits run from left to right.
    const float rx[3] = {32, 0, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(digits[i]->getPositionX(), xs[i]);
        EXPECT_FLOAT_EQ(digits[i]->getPositionY(), 1235.0f);
        const sprig::Rect r = digits[i]->getTextureRect();
        EXPECT_EQ(r.x, rx[i]);
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.width, 32.0f);
        EXPECT_EQ(r.height, 43.0f);
    }
    // A digit of 12 is held to 9, whose cell in the small strip starts at 9 * 19 = 171.
    EXPECT_EQ(Layout::digitRect(12, kDigitsSmall).x, 9 * 19.0f);  // never outside the strip
}
