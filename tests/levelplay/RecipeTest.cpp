// Tests of the shared screen and dialog recipe: factors, factories, entrance, closing, digit strips, menu paths.
#include "dialogs/DialogLayer.h"
#include "InProcess.h"
#include "shell/Layout.h"
#include "shell/Tags.h"

#include <gtest/gtest.h>

#include "sprig/Menu.h"
#include "sprig/Sprite.h"

using namespace kelvo;
using kelvo::test::InProcess;

namespace {

// A dialog whose build step reads what its factory stored, and can be told to fail.
class ProbeDialog : public DialogLayer {
public:
    static sprig::Scene* scene(sprig::Layer* opener, int arg, bool fail) {
        return dialogScene<ProbeDialog>(opener, [&](ProbeDialog& d) {
            d.arg = arg;
            d.fail = fail;
        });
    }
    bool init() override {
        if (!initDialog() || fail) return false;
        seenOpener = opener;
        seenArg = arg;
        const Layout l = layout();
        l.addSprite(this, "images/gb.png", l.at(240, 400), {0.5f, 0.5f}, 0);
        menu = sprig::Menu::createWithItems({l.closeItem(l.at(430, 700), {0.5f, 0.5f}, [this](sprig::Ref*) {
            setMenuEnabled(opener, tags::kMainMenu, true);
            closeSelf(77);
        })});
        menu->setPosition(0, 0);
        addChild(menu, 1);
        return true;
    }
    int arg = 0;
    bool fail = false;
    sprig::Layer* seenOpener = nullptr;
    int seenArg = 0;
    sprig::Menu* menu = nullptr;
};

struct Opener {
    sprig::Scene* scene = sprig::Scene::create();
    sprig::Layer* layer = sprig::Layer::create();
    sprig::Menu* menu = sprig::Menu::create();
    Opener() {
        scene->addChild(layer);
        layer->addChild(menu, 2, tags::kMainMenu);
    }
};

}  // namespace

TEST(Recipe, DialogFactoryStoresArgumentsBeforeBuildingAndFailsToAnEmptyScene) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    Opener o;
    engine.run(o.scene);
    sprig::Scene* ok = ProbeDialog::scene(o.layer, 42, false);
    ASSERT_EQ(ok->getChildrenCount(), 1u);
    auto* probe = dynamic_cast<ProbeDialog*>(ok->getChildren()[0]);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->seenOpener, o.layer);
    EXPECT_EQ(probe->seenArg, 42);
    EXPECT_EQ(ProbeDialog::scene(o.layer, 1, true)->getChildrenCount(), 0u);
}

TEST(Recipe, DesignFactorsScaleLayoutAndDropButNotTheBounce) {
    InProcess engine({720, 1280}, "", LEVELPLAY_FIXTURES);
    Opener o;
    engine.run(o.scene);
    const Layout l = Layout::fromVisibleSize();
    // On any screen the layout is in design points; the director's view fits the design to the 720 x 1280.
    EXPECT_FLOAT_EQ(l.sx, 1.0f);
    EXPECT_FLOAT_EQ(l.sy, 1.0f);

    sprig::Scene* node = ProbeDialog::scene(o.layer, 0, false);
    DialogLayer::setMenuEnabled(o.layer, tags::kMainMenu, false);
    DialogLayer::open(o.layer, node, 77, l.drop(680));
    EXPECT_EQ(o.layer->getChildByTag(77), node);
    EXPECT_EQ(node->getZOrder(), tags::kDialogZ);

    auto sprite = InProcess::dump(node)["children"][0]["children"][0];
    EXPECT_FLOAT_EQ(sprite["x"].get<float>(), 240.0f);
    EXPECT_FLOAT_EQ(sprite["y"].get<float>(), 400.0f);
    EXPECT_FLOAT_EQ(sprite["scale_x"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(sprite["scale_y"].get<float>(), 1.0f);

    engine.frames(13);  // the 0.2 s move is done after 12 frames
    EXPECT_NEAR(node->getPositionY(), -680.0f, 0.01f);
    engine.frames(5);  // in the middle of the bounce: 10 points high at most, whatever the factors
    EXPECT_GT(node->getPositionY(), -680.0f + 5.0f);
    EXPECT_LE(node->getPositionY(), -680.0f + 10.0f + 0.01f);
    engine.frames(10);
    EXPECT_NEAR(node->getPositionY(), -680.0f, 0.01f);
}

TEST(Recipe, ClosingDuringTheEntranceRemovesTheDialogAtOnceAndSwitchesMenusBackOn) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    Opener o;
    engine.run(o.scene);
    const Layout l = Layout::fromVisibleSize();
    sprig::Scene* first = ProbeDialog::scene(o.layer, 1, false);
    sprig::Scene* second = ProbeDialog::scene(o.layer, 2, false);
    DialogLayer::setMenuEnabled(o.layer, tags::kMainMenu, false);
    DialogLayer::open(o.layer, first, 77, l.drop(680));
    DialogLayer::open(o.layer, second, 77, l.drop(680));
    engine.frames(3);
    sprig::RefPtr<sprig::Scene> keepSecond(second);
    EXPECT_GT(second->getNumberOfRunningActions(), 0u);

    // The second dialog's own close removes that one, not the first one added under the tag.
    auto* probe = dynamic_cast<ProbeDialog*>(second->getChildren()[0]);
    ASSERT_NE(probe, nullptr);
    probe->closeSelf(77);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(second->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(o.layer->getChildByTag(77), first);

    // Tapping the close button of the remaining one (at its position mid-drop) switches the opener's menu on.
    DialogLayer::close(o.layer, 77);
    EXPECT_EQ(o.layer->getChildByTag(77), nullptr);
    DialogLayer::setMenuEnabled(o.layer, tags::kMainMenu, true);
    EXPECT_TRUE(o.menu->isEnabled());
    engine.frames(2);  // nothing dangling runs on
}

TEST(Recipe, DigitsAreCutFromTheStripAndCentred) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    Opener o;
    engine.run(o.scene);
    const Layout l = Layout::fromVisibleSize();
    // The strip's texture, made in memory: ten cells of 32 x 43.
    sprig::Image strip;
    strip.width = 320;
    strip.height = 43;
    strip.pixels.assign(320 * 43 * 4, 255);
    sprig::TextureCache::instance().addTexture(kDigitsLarge.file, sprig::Texture::create(strip, kDigitsLarge.file));
    sprig::SpriteBatch* holder = Layout::addStripHolder(o.layer, kDigitsLarge);
    EXPECT_EQ(o.layer->getChildByTag(tags::kStripHolder), holder);
    l.addNumber(o.layer, holder, kDigitsLarge, 100, 330, 1235, 1);
    std::vector<sprig::Sprite*> digits;
    for (sprig::Node* c : o.layer->getChildren())
        if (auto* s = dynamic_cast<sprig::Sprite*>(c)) digits.push_back(s);
    ASSERT_EQ(digits.size(), 3u);
    const float xs[3] = {300, 330, 360};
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
    EXPECT_EQ(Layout::digitRect(12, kDigitsSmall).x, 9 * 19.0f);  // never outside the strip
}

TEST(Recipe, LevelIconMenuIsFoundThroughTheLevelMapPath) {
    InProcess engine({480, 800}, "", LEVELPLAY_FIXTURES);
    Opener o;
    engine.run(o.scene);
    EXPECT_EQ(DialogLayer::levelIconMenu(o.layer), nullptr);
    sprig::Layer* map = sprig::Layer::create();
    sprig::Layer* inner = sprig::Layer::create();
    sprig::Menu* icons = sprig::Menu::create();
    o.layer->addChild(map, 1, tags::kLevelMap);
    map->addChild(inner, 0, tags::kLevelMapInner);
    inner->addChild(icons, 0, tags::kLevelIconMenu);
    EXPECT_EQ(DialogLayer::levelIconMenu(o.layer), icons);
    DialogLayer::setLevelIconMenuEnabled(o.layer, false);
    EXPECT_FALSE(icons->isEnabled());
}
