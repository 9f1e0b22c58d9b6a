// Pictures, labels, progress bars and particle effects as nodes in a headless run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "HeadlessFixture.h"
#include "sprig/Action.h"
#include "sprig/Dump.h"
#include "sprig/FileUtils.h"
#include "sprig/FontResolver.h"
#include "sprig/Label.h"
#include "sprig/PictureHeader.h"
#include "sprig/ParticleSystem.h"
#include "sprig/ProgressBar.h"
#include "sprig/Ref.h"
#include "sprig/Sprite.h"
#include "sprig/Texture.h"

namespace {

using namespace sprig;

using Pictures = HeadlessTest;

std::vector<std::uint8_t> fixtureBytes(const std::string& name) {
    std::ifstream in(std::string(RESOURCES_FIXTURES) + "/images/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes a width and height into the header: PNG's IHDR (32-bit) or JPEG's first start-of-frame (16-bit).
void setStatedSize(std::vector<std::uint8_t>& bytes, std::uint32_t w, std::uint32_t h) {
    if (bytes[0] == 0x89) {
        for (int k = 0; k < 4; ++k) {
            bytes[16 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(w >> (24 - 8 * k));
            bytes[20 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(h >> (24 - 8 * k));
        }
        return;
    }
    for (std::size_t at = 2; at + 9 < bytes.size(); ++at) {
        if (bytes[at] == 0xFF && (bytes[at + 1] == 0xC0 || bytes[at + 1] == 0xC2)) {
            bytes[at + 5] = static_cast<std::uint8_t>(h >> 8);
            bytes[at + 6] = static_cast<std::uint8_t>(h);
            bytes[at + 7] = static_cast<std::uint8_t>(w >> 8);
            bytes[at + 8] = static_cast<std::uint8_t>(w);
            return;
        }
    }
    FAIL() << "no start-of-frame marker";
}

TEST_F(Pictures, AHeaderClaimingAHugeSizeIsRefusedBeforeDecoding) {
    struct Case {
        const char* file;
        std::uint32_t w, h;
        const char* reason;
    };
    for (const Case c : {Case{"bar.png", 60000, 20, "too large"}, Case{"bar.png", 9000, 9000, "too large"},
                         Case{"bar.png", 0, 20, "size of 0x20"}, Case{"green.jpg", 20000, 20000, "too large"},
                         Case{"green.jpg", 65500, 65500, "too large"}, Case{"green.jpg", 16384, 1025, "too large"},
                         Case{"green.jpg", 8192, 8192, "too large"}, Case{"green.jpg", 8, 0, "size of 8x0"}}) {
        std::vector<std::uint8_t> bytes = fixtureBytes(c.file);
        Image image;
        std::string error;
        ASSERT_TRUE(decodeImage(bytes, image, error)) << c.file << ": " << error;
        setStatedSize(bytes, c.w, c.h);
        PictureHeader header;
        EXPECT_FALSE(readPictureHeader(bytes.data(), bytes.size(), header, error));
        EXPECT_EQ(header.width, c.w);
        EXPECT_EQ(header.height, c.h);
        error.clear();
        EXPECT_FALSE(decodeImage(bytes, image, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << " " << c.w << "x" << c.h << ": " << error;
    }
    // The largest size allowed is read as stated.
    std::vector<std::uint8_t> bytes = fixtureBytes("green.jpg");
    setStatedSize(bytes, 16384, 1024);
    PictureHeader header;
    std::string error;
    EXPECT_TRUE(readPictureHeader(bytes.data(), bytes.size(), header, error)) << error;
    EXPECT_EQ(header.format, PictureFormat::Jpeg);
}

TEST_F(Pictures, OnlyPngAndJpegReachADecoder) {
    const std::vector<std::uint8_t> jpeg = fixtureBytes("green.jpg");
    const std::vector<std::uint8_t> png = fixtureBytes("bar.png");
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // A 2 x 2 BMP header and a GIF header: formats the decoder library knows but the game never ships.
    const std::vector<std::uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                                           0,   0,   0,  2, 0, 0, 0, 2, 0, 0, 0,  1, 0, 24, 0};
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0};
    for (const Case& c : {Case{bmp, "not a PNG or JPEG"}, Case{gif, "not a PNG or JPEG"},
                          Case{{png.begin(), png.begin() + 20}, "PNG header is cut short"},
                          // Start of image, then a comment segment whose length runs past the end.
                          Case{{0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xF0, 'x'}, "JPEG states no size"},
                          // The scan starts before any frame header.
                          Case{{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, "JPEG states no size"},
                          Case{{jpeg.begin(), jpeg.begin() + 3}, "JPEG states no size"},
                          // Whole but for its end marker: the decoder would fill the rest with grey unseen.
                          Case{{jpeg.begin(), jpeg.end() - 2}, "JPEG is cut short"}}) {
        Image image;
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, image, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(Pictures, DecodeToTheirRealSizeAndAreCachedByPath) {
    Sprite* png = Sprite::create("images/bar.png");
    ASSERT_NE(png->getTexture(), nullptr);
    EXPECT_EQ(png->getContentSize().width, 40);
    EXPECT_EQ(png->getContentSize().height, 20);
    const Image& image = png->getTexture()->getImage();
    // Row 0 is the top row of the file (green), pixel (0, 1) red, (39, 1) blue.
    EXPECT_EQ(image.pixels[1], 255);
    EXPECT_EQ(image.pixels[(1 * 40 + 0) * 4 + 0], 255);
    EXPECT_EQ(image.pixels[(1 * 40 + 39) * 4 + 2], 255);
    EXPECT_EQ(Sprite::create("images/bar.png")->getTexture(), png->getTexture());

    Sprite* jpeg = Sprite::create("images/green.jpg");
    ASSERT_NE(jpeg->getTexture(), nullptr);
    EXPECT_EQ(jpeg->getContentSize().width, 8);
    EXPECT_EQ(jpeg->getContentSize().height, 4);

    Sprite* missing = Sprite::create("images/nothing.png");
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_TRUE(logged("images/nothing.png"));
}

// A picture file is decoded when its pixels are first needed, by whichever thread gets there first: the pixels are
// those of a direct decode whether drawn cold, decoded ahead on the workers or decoded again after being let go,
// and a file whose header reads but whose data does not is named once and draws nothing.
TEST_F(Pictures, DecodeWhenFirstNeededAheadOrAgainToTheSamePixels) {
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        Image direct;
    };
    std::vector<Case> cases;
    for (const char* file : {"bar.png", "green.jpg", "marker.png"}) {
        Case c{file, fixtureBytes(file), {}};
        std::string error;
        ASSERT_TRUE(decodeImage(c.bytes, c.direct, error)) << file << ": " << error;
        cases.push_back(std::move(c));
    }
    auto fromFile = [](const std::vector<std::uint8_t>& bytes, const std::string& path) {
        PictureHeader header;
        std::string error;
        EXPECT_TRUE(readPictureHeader(bytes.data(), bytes.size(), header, error)) << error;
        return Texture::createFromFile(bytes, header, path);
    };
    for (const Case& c : cases) {
        RefPtr<Texture> t(fromFile(c.bytes, c.file));
        EXPECT_FALSE(t->holdsPixels()) << c.file;
        EXPECT_EQ(t->getWidth(), c.direct.width);
        EXPECT_EQ(t->getHeight(), c.direct.height);
        EXPECT_EQ(t->getImage().pixels, c.direct.pixels) << c.file;
        t->releasePixels();
        EXPECT_FALSE(t->holdsPixels());
        EXPECT_EQ(t->getImage().pixels, c.direct.pixels) << c.file << " decoded again";
    }
    // Many pictures decoded ahead, some let go before a worker reaches them, some taken while being decoded.
    std::vector<std::pair<RefPtr<Texture>, const Case*>> kept;
    for (std::size_t round = 0; round < 40; ++round) {
        const Case& c = cases[round % cases.size()];
        Texture* t = fromFile(c.bytes, c.file);
        t->decodeAhead();
        if (round % 4 != 0) kept.emplace_back(t, &c);
    }
    AutoreleasePool::instance().drain();
    for (const auto& [t, c] : kept) EXPECT_EQ(t->getImage().pixels, c->direct.pixels) << c->file << " decoded ahead";

    // The image data damaged behind an intact header: named once when first drawn, and nothing drawn.
    std::vector<std::uint8_t> damaged = cases[0].bytes;
    const auto idat = std::search(damaged.begin(), damaged.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, damaged.end());
    for (auto at = idat + 4; at < idat + 12; ++at) *at ^= 0x5A;
    kelvo::test::InProcess::takeLog();
    Texture* broken = fromFile(damaged, "images/damaged.png");
    Sprite* sprite = Sprite::createWithTexture(broken);
    scene_->addChild(sprite);
    EXPECT_EQ(sprite->getContentSize().width, 40);  // the size its header states
    Image frame;
    std::string error;
    ASSERT_TRUE(headless::renderFrame(frame, error)) << error;
    ASSERT_TRUE(headless::renderFrame(frame, error)) << error;
    EXPECT_EQ(broken->pixels(), nullptr);
    int lines = 0;
    for (const std::string& line : kelvo::test::InProcess::takeLog()) {
        lines += line.find("cannot read picture \"images/damaged.png\"") != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
}

// A renderer that takes BGRA gets pictures decoded so and uploads them as they are: the frame is the one drawn from
// pictures decoded as RGBA and converted.
TEST_F(Pictures, PicturesDecodedInTheRenderersOrderDrawTheSameFrame) {
    auto frameWith = [&](PixelOrder order) {
        TextureCache& cache = TextureCache::instance();
        cache.removeAll();
        cache.setPixelOrder(order);
        scene_->removeAllChildren();
        for (const char* file : {"images/green.jpg", "images/bar.png"}) {
            Sprite* s = Sprite::create(file);
            EXPECT_EQ(s->getTexture()->getImage().order, order);
            s->setPosition(60, 40);
            s->setScale(3);
            scene_->addChild(s);
        }
        Image frame;
        std::string error;
        EXPECT_TRUE(headless::renderFrame(frame, error)) << error;
        cache.setPixelOrder(PixelOrder::Rgba);
        return frame.pixels;
    };
    const std::vector<std::uint8_t> fromRgba = frameWith(PixelOrder::Rgba);
    std::size_t lit = 0;  // pixels other than the black the frame is cleared to
    for (std::size_t i = 0; i + 3 < fromRgba.size(); i += 4)
        lit += (fromRgba[i] | fromRgba[i + 1] | fromRgba[i + 2]) != 0;
    ASSERT_GT(lit, 1000u) << "the pictures were not drawn";
    EXPECT_TRUE(frameWith(PixelOrder::Bgra) == fromRgba);
}

using Labels = HeadlessTest;

TEST_F(Labels, ArialResolvesToLiberationSans) {
    const std::optional<std::string> file = resolveFontFile("Arial");
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("LiberationSans-Regular.ttf"), std::string::npos) << *file;
}

TEST_F(Labels, OutlineAndWeightRenderOnceWhenChangedAndShowInTheDump) {
    Label* label = Label::create("2048", "Arial", 30);
    scene_->addChild(label);
    const Size regular = label->getContentSize();
    label->setBold(true);
    label->setOutline(2, Color3B{90, 58, 34});
    label->setString("2049");
    const Size styled = label->getContentSize();
    EXPECT_EQ(label->getRenderCount(), 2);
    // Bold digits keep their advance, so the ring of 2 on either side is all the picture grows by.
    EXPECT_EQ(styled.width, regular.width + 4);
    EXPECT_EQ(styled.height, regular.height + 4);
    for (int i = 0; i < 10; ++i) {  // set again every frame, as a screen refreshing its numbers would
        label->setBold(true);
        label->setOutline(2, Color3B{90, 58, 34});
        frames(1);
    }
    EXPECT_EQ(label->getRenderCount(), 2);
    JsonWriter out;
    writeNode(out, *label);
    const std::string dump = out.str();
    EXPECT_NE(dump.find("\"bold\": true"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"outline\": 2"), std::string::npos) << dump;
    // A width that is no number draws no ring; the label keeps its plain size.
    label->setBold(false);
    label->setOutline(std::nanf(""), Color3B{});
    label->setString("2048");
    EXPECT_EQ(label->getOutlineWidth(), 0);
    EXPECT_EQ(label->getContentSize().width, regular.width);
    EXPECT_EQ(label->getContentSize().height, regular.height);
}

TEST_F(Labels, SizeFollowsTheTextAndRendersOnlyOnChange) {
    Label* label = Label::create("0", "Arial", 30);
    ASSERT_NE(label, nullptr);
    scene_->addChild(label);
    const Size one = label->getContentSize();
    EXPECT_GT(one.width, 5);
    EXPECT_GE(one.height, 30);
    EXPECT_LE(one.height, 40);
    for (int i = 0; i < 100; ++i) label->setString("0");  // a HUD polling its value every frame
    EXPECT_EQ(label->getRenderCount(), 1);
    // A score counted up candy by candy within one frame renders once, when it is next looked at.
    for (int score = 10; score <= 12345; score += 5) label->setString(std::to_string(score));
    label->setString("12345");
    EXPECT_EQ(label->getRenderCount(), 1);
    EXPECT_GT(label->getContentSize().width, 4 * one.width);
    EXPECT_EQ(label->getRenderCount(), 2);
    // Changed and changed back before anyone looked: the picture already shows it.
    label->setString("9");
    label->setString("12345");
    frames(1);
    EXPECT_EQ(label->getRenderCount(), 2);
    label->setString("777");
    Image frame;
    std::string error;
    ASSERT_TRUE(headless::renderFrame(frame, error)) << error;  // drawing renders it
    EXPECT_EQ(label->getRenderCount(), 3);
    label->setString("8");
    EXPECT_GT(label->worldBoundingBox().width, 0);  // so does the geometry the dump reads
    EXPECT_EQ(label->getRenderCount(), 4);
    EXPECT_EQ(label->getContentSize().height, one.height);
    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_EQ(label->getContentSize().height, one.height);
    // Glyphs the font lacks draw as boxes, never a crash.
    label->setString("\xE5\x85\xB3\xE5\x8D\xA1 3/5");
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(label->dumpText(), std::optional<std::string>("\xE5\x85\xB3\xE5\x8D\xA1 3/5"));
    frames(1);
}

TEST_F(Labels, AMissingFontFileLeavesAnEmptyLabelAndOneLogLine) {
    Label* label = Label::create("7", "fonts/none.ttf", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 0);
    label->setString("8");
    const auto lines = takeLogLines();
    int mentions = 0;
    for (const auto& line : lines) mentions += line.find("none.ttf") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

using ProgressBars = HeadlessTest;

TEST_F(ProgressBars, ShowTheLeftPartOfThePictureAtFullHeight) {
    ProgressBar* bar = ProgressBar::create(Sprite::create("images/bar.png"));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    EXPECT_EQ(bar->getContentSize().width, 40);
    struct Case {
        float percent;
        float width;
    };
    for (const Case c :
         {Case{0, 0}, Case{50, 20}, Case{25, 10}, Case{100, 40}, Case{150, 40}, Case{-5, 0},
          Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{std::numeric_limits<float>::infinity(), 40}}) {
        bar->setPercentage(c.percent);
        const Rect r = bar->visibleSourceRect();
        EXPECT_FLOAT_EQ(r.x, 0) << c.percent;
        EXPECT_FLOAT_EQ(r.y, 0) << c.percent;
        EXPECT_FLOAT_EQ(r.width, c.width) << c.percent;
        EXPECT_FLOAT_EQ(r.height, 20) << c.percent;
    }
}

TEST_F(ProgressBars, FollowAProgressToActionInGameTime) {
    ProgressBar* bar = ProgressBar::create(Sprite::create("images/bar.png"));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    scene_->addChild(bar);
    bar->runAction(ProgressTo::create(0.24f, 50));
    frames(1);  // the action starts
    seconds(0.12);
    EXPECT_NEAR(bar->getPercentage(), 25, 1.5);
    seconds(0.2);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
}

using Particles = HeadlessTest;

TEST_F(Particles, AnEffectNobodyKeepsRemovesItselfWhenItHasRunOut) {
    ParticleSystem* effect = ParticleSystem::create("effects/burst.plist");
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->getTexture(), nullptr);
    EXPECT_EQ(effect->getTexture()->getWidth(), 4);  // effects/dot.png, beside the file
    effect->setPosition(100, 100);
    scene_->addChild(effect);
    seconds(0.2);
    EXPECT_TRUE(inScene(effect));
    EXPECT_GT(effect->getParticleCount(), 0u);
    seconds(1.0);  // 0.25 s of emission + at most 0.6 s of life
    EXPECT_TRUE(scene_->getChildren().empty());
}

TEST_F(Particles, AnEffectKeptByAMemberStaysUntilRemoved) {
    RefPtr<ParticleSystem> kept(ParticleSystem::create("effects/burst.plist"));
    ParticleSystem* pinned = ParticleSystem::create("effects/burst.plist");
    pinned->setAutoRemoveOnFinish(false);
    pinned->setDuration(0.2f);
    scene_->addChild(kept.get());
    scene_->addChild(pinned);
    seconds(2.0);
    EXPECT_TRUE(kept->isFinished());
    EXPECT_TRUE(pinned->isFinished());
    EXPECT_TRUE(inScene(kept.get()));
    EXPECT_TRUE(inScene(pinned));
    kept->removeFromParentAndCleanup(true);
    EXPECT_FALSE(inScene(kept.get()));
}

TEST_F(Particles, ForeverEffectsKeepEmittingAndEmbeddedPicturesDecode) {
    ParticleSystem* forever = ParticleSystem::create("effects/forever.plist");
    ParticleSystem* embedded = ParticleSystem::create("effects/embedded.plist");
    ASSERT_NE(embedded, nullptr);
    ASSERT_NE(embedded->getTexture(), nullptr);
    EXPECT_EQ(embedded->getTexture()->getWidth(), 4);
    scene_->addChild(forever);
    seconds(5.0);
    EXPECT_TRUE(inScene(forever));
    EXPECT_TRUE(forever->isActive());
}

TEST_F(Particles, AMissingOrBrokenFileIsAnEmptyEffectWithALogLine) {
    for (const char* file : {"effects/none.plist", "maps/grid_csv.tmx"}) {
        ParticleSystem* effect = ParticleSystem::create(file);
        ASSERT_NE(effect, nullptr) << file;
        EXPECT_TRUE(logged(file));
        EXPECT_TRUE(effect->isFinished());
        scene_->addChild(effect);
    }
    frames(2);
    EXPECT_TRUE(scene_->getChildren().empty()) << "empty effects go away like spent ones";
}

// A file is read once per run: later effects copy its settings and share its picture, even once the file is gone
// (or has become unreadable), and a broken one is reported once. The next run reads the files afresh.
TEST_F(Particles, EachFileIsReadOncePerRun) {
    const std::filesystem::path extra = std::filesystem::path(dataDir_) / "assets";
    std::filesystem::create_directories(extra / "effects");
    std::filesystem::copy_file(std::string(RESOURCES_FIXTURES) + "/effects/burst.plist", extra / "effects/copy.plist");
    std::filesystem::copy_file(std::string(RESOURCES_FIXTURES) + "/effects/dot.png", extra / "effects/dot.png");
    { std::ofstream(extra / "effects/broken.plist") << "<plist><dict><key>angle</key><string>x</string></dict>"; }
    FileUtils::instance().addSearchPathFront(extra.string());

    ParticleSystem* first = ParticleSystem::create("effects/copy.plist");
    ParticleSystem::create("effects/broken.plist");
    std::filesystem::remove(extra / "effects/copy.plist");
    std::filesystem::remove(extra / "effects/dot.png");
    takeLogLines();
    ParticleSystem* second = ParticleSystem::create("effects/copy.plist");
    ParticleSystem* broken = ParticleSystem::create("effects/broken.plist");
    EXPECT_TRUE(takeLogLines().empty());
    ASSERT_NE(second->getTexture(), nullptr);
    EXPECT_EQ(second->getTexture(), first->getTexture());
    EXPECT_EQ(second->emitter().config().maxParticles, first->emitter().config().maxParticles);
    EXPECT_GT(second->emitter().config().maxParticles, 0);
    EXPECT_TRUE(broken->isFinished());

    headless::Options options;
    options.dataDir = dataDir_;
    options.assetsDir = extra.string();
    headless::start(options);
    takeLogLines();
    EXPECT_TRUE(ParticleSystem::create("effects/copy.plist")->isFinished());
    EXPECT_TRUE(logged("effects/copy.plist"));
}

}  // namespace
