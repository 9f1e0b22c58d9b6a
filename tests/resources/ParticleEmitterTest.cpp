// Particle settings from particle-designer files and the CPU simulation: emission, motion, end of the effect.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "sprig/ParticleEmitter.h"

namespace {

using sprig::ParticleConfig;
using sprig::ParticleEmitter;

// Checks how ParticleConfig reads designer files and how ParticleEmitter then simulates them, with
// no renderer or scene. Fixture text goes through readFixture and loadConfig into a config, while
// the motion tests build theirs in single() so that the expected positions can be worked out by
// hand. run() then advances the emitter in steps of 1/60 s, and the tests read its particles and
// its active and finished states. An unreadable fixture arrives as empty text, so it shows up at
// the parsing stage.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(RESOURCES_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A parse failure is recorded with its message, but the test carries on with a default config, so
// later mismatches may only be its consequence.
ParticleConfig loadConfig(const std::string& name) {
    std::string error;
    auto config = ParticleConfig::fromDocument(readFixture(name), error);
    EXPECT_TRUE(config) << error;
    return config.value_or(ParticleConfig{});
}

TEST(ParticleConfig, ReadsTheDesignerKeys) {
    const ParticleConfig c = loadConfig("effects/burst.plist");
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
    EXPECT_EQ(c.maxParticles, 30);
    EXPECT_FLOAT_EQ(c.duration, 0.25f);
    // With 30 particles this implies a lifespan of 0.5 s: 30 / 0.5 = 60 per second.
    EXPECT_FLOAT_EQ(c.emissionRate, 60.0f);  // maxParticles / particleLifespan
    EXPECT_FLOAT_EQ(c.speed, 100.0f);        // written as <integer>
    EXPECT_FLOAT_EQ(c.gravityY, -200.0f);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(c.finishColor.a, 0.0f);
    EXPECT_EQ(c.blendDestination, sprig::BlendFactor::One);
    EXPECT_EQ(c.textureFileName, "dot.png");
    EXPECT_TRUE(c.textureImage.empty());
    EXPECT_FLOAT_EQ(loadConfig("effects/forever.plist").duration, -1.0f);
}

TEST(ParticleConfig, UnpacksAnEmbeddedGzipPicture) {
    const ParticleConfig c = loadConfig("effects/embedded.plist");
    // Stops the test before the indexing below if the picture came out too short to hold a PNG
    // signature.
    ASSERT_GE(c.textureImage.size(), 8u);
    EXPECT_EQ(c.textureImage[0], 0x89);
    EXPECT_EQ(c.textureImage[1], 'P');
    EXPECT_EQ(c.textureImage[2], 'N');
}

TEST(ParticleConfig, RefusesWrongKindsAndDamagedPictures) {
    // Each pair is a document and a piece of text its error must contain, so that the message
    // points at the cause.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<plist><array/></plist>", "dictionary"},
        {"<plist><dict><key>speed</key><string>fast</string></dict></plist>", "\"speed\""},
        {"<plist><dict><key>maxParticles</key><integer>-4</integer></dict></plist>", "negative"},
        {"<plist><dict><key>textureImageData</key><string>H4sIAAAAAAAA</string></dict></plist>", "textureImageData"},
    };
    for (const auto& [doc, expect] : cases) {
        std::string error;
        EXPECT_FALSE(ParticleConfig::fromDocument(doc, error)) << doc;
        EXPECT_NE(error.find(expect), std::string::npos) << doc << ": " << error;
    }
    // A pool size from a hostile file is capped rather than allocated.
    std::string error;
    auto huge = ParticleConfig::fromDocument(
        "<plist><dict><key>maxParticles</key><integer>2000000000</integer></dict></plist>", error);
    ASSERT_TRUE(huge);
    // Two thousand million still fits a 32-bit int, so it is the cap that is tested here and not
    // an overflow.
    EXPECT_LE(huge->maxParticles, 5000);
    // So are blend factors no renderer knows: out of int range, fractional, or merely unknown.
    auto odd = ParticleConfig::fromDocument("<plist><dict><key>blendFuncSource</key><real>1e11</real>"
                                            "<key>blendFuncDestination</key><real>770.5</real></dict></plist>",
                                            error);
    ASSERT_TRUE(odd) << error;
    EXPECT_EQ(odd->blendSource, sprig::BlendFactor::SrcAlpha);
    // 770.5 must not be cut down to 770 and accepted; it falls back to the default instead.
    EXPECT_EQ(odd->blendDestination, sprig::BlendFactor::OneMinusSrcAlpha);
    odd = ParticleConfig::fromDocument("<plist><dict><key>blendFuncSource</key><integer>1</integer>"
                                       "<key>blendFuncDestination</key><integer>5</integer></dict></plist>",
                                       error);
    ASSERT_TRUE(odd) << error;
    // Each factor is judged alone: the known 1 is kept although the other one falls back.
    EXPECT_EQ(odd->blendSource, sprig::BlendFactor::One);
    EXPECT_EQ(odd->blendDestination, sprig::BlendFactor::OneMinusSrcAlpha);
}

// Steps in game time on the fixed 1/60 s clock.
void run(ParticleEmitter& e, float seconds) {
    // Rounded, not truncated, because a product such as 9.9999 would otherwise lose a frame; 0.1 s
    // gives 6 frames.
    const int frames = static_cast<int>(std::lround(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) e.update(1.0f / 60.0f);
}

TEST(ParticleEmitter, EmitsForItsDurationThenRunsOut) {
    ParticleEmitter e(loadConfig("effects/burst.plist"), 7);
    run(e, 0.1f);
    EXPECT_TRUE(e.isActive());
    EXPECT_GT(e.particles().size(), 3u);
    // 6 + 10 frames make 16, one more than the 15 in 0.25 s, so float error in the summed time
    // cannot leave emission running.
    run(e, 0.15f + 1.0f / 60.0f);
    EXPECT_FALSE(e.isActive()) << "emission stops after 0.25 s";
    EXPECT_FALSE(e.isFinished()) << "particles emitted late are still alive";
    const std::size_t left = e.particles().size();
    run(e, 0.3f);
    EXPECT_LE(e.particles().size(), left);
    // 16 + 18 + 21 = 55 frames, about 0.92 s, which is past 0.25 + 0.6 = 0.85 s.
    run(e, 0.35f);  // longest life is 0.6 s after the last emission
    EXPECT_TRUE(e.isFinished());
}

TEST(ParticleEmitter, SetDurationShortensEmissionAndForeverNeverEnds) {
    ParticleEmitter shortOne(loadConfig("effects/forever.plist"), 1);
    // Replaces the file's -1, which means endless emission, with a finite time.
    shortOne.setDuration(0.2f);
    run(shortOne, 0.2f + 1.0f / 60.0f);
    EXPECT_FALSE(shortOne.isActive());
    run(shortOne, 0.7f);
    EXPECT_TRUE(shortOne.isFinished());

    ParticleEmitter forever(loadConfig("effects/forever.plist"), 1);
    run(forever, 10.0f);
    EXPECT_TRUE(forever.isActive());
    EXPECT_LE(forever.particles().size(), 30u) << "never more than maxParticles";
    // A pool still this full after 10 s shows that new particles replace those that die.
    EXPECT_GE(forever.particles().size(), 20u);
}

TEST(ParticleEmitter, OneLongFrameEmitsNoMoreThanThePool) {
    ParticleEmitter e(loadConfig("effects/forever.plist"), 3);
    e.update(5.0f);
    EXPECT_LE(e.particles().size(), 30u);
}

// Yields exactly one particle: 1000 per second for 0.01 s asks for about ten, but the pool holds
// one. Its life of 2 s outlasts the 1 s runs, which therefore end at half its life.
ParticleConfig single() {
    ParticleConfig c;
    c.maxParticles = 1;
    c.lifespan = 2.0f;
    c.emissionRate = 1000.0f;
    c.duration = 0.01f;
    c.startSize = 10;
    c.finishSize = 30;
    c.startColor = {1, 0, 0, 1};
    c.finishColor = {0, 0, 1, 0};
    return c;
}

TEST(ParticleEmitter, GravityModeFollowsSpeedAngleAndGravity) {
    ParticleConfig c = single();
    c.angle = 0;  // +x
    c.speed = 60;
    c.gravityY = -100;
    ParticleEmitter e(c, 5);
    run(e, 1.0f);
    ASSERT_EQ(e.particles().size(), 1u);
    const sprig::Particle& p = e.particles()[0];
    // One frame of travel is 60 / 60 = 1 unit, so the tolerance covers a particle born a frame
    // early or late.
    EXPECT_NEAR(p.x, 60.0f, 2.0f);
    EXPECT_NEAR(p.y, -50.0f, 2.0f);    // one half of g t^2, within the Euler step's error
    EXPECT_NEAR(p.size, 20.0f, 0.5f);  // halfway from 10 to 30
    // Colour runs evenly from red to blue, so both channels meet at 0.5 at half life.
    EXPECT_NEAR(p.color.r, 0.5f, 0.02f);
    EXPECT_NEAR(p.color.b, 0.5f, 0.02f);
}

TEST(ParticleEmitter, RadialModeShrinksTheRadiusAndTurns) {
    ParticleConfig c = single();
    c.mode = ParticleConfig::Mode::Radial;
    c.angle = 0;
    c.maxRadius = 100;
    c.minRadius = 0;
    c.rotatePerSecond = 90;
    ParticleEmitter e(c, 5);
    run(e, 1.0f);
    ASSERT_EQ(e.particles().size(), 1u);
    const sprig::Particle& p = e.particles()[0];
    // Half its life: radius 50; the angle turned by 90 degrees from 0, so the particle sits at -(cos, sin) * r.
    EXPECT_NEAR(std::hypot(p.x, p.y), 50.0f, 1.5f);
    // One frame turns it 1.5 degrees, about 1.3 units at radius 50, which the tolerance of 2
    // allows.
    EXPECT_NEAR(p.x, 0.0f, 2.0f);
    EXPECT_NEAR(p.y, -50.0f, 2.0f);
}

}  // namespace
