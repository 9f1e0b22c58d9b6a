// CPU simulation of a particle-designer effect: the emitter settings read from a property list, and the pool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sprig/PropertyList.h"

namespace sprig {

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

// GL blend factors as the property lists store them (decimal enums).
enum class BlendFactor : int {
    Zero = 0,
    One = 1,
    SrcColor = 768,
    OneMinusSrcColor = 769,
    SrcAlpha = 770,
    OneMinusSrcAlpha = 771,
    DstAlpha = 772,
    OneMinusDstAlpha = 773,
    DstColor = 774,
    OneMinusDstColor = 775,
    SrcAlphaSaturate = 776,
};

struct ParticleConfig {
    enum class Mode { Gravity = 0, Radial = 1 };
    Mode mode = Mode::Gravity;
    int maxParticles = 0;
    float duration = -1.0f;              // seconds of emission, -1 = for ever
    float emissionRate = 0.0f;           // particles per second (maxParticles / lifespan)
    float angle = 0, angleVariance = 0;  // degrees, 0 = +x
    float speed = 0, speedVariance = 0;  // points per second
    float gravityX = 0, gravityY = 0;    // points per second squared
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    float lifespan = 1, lifespanVariance = 0;      // seconds
    float startSize = 0, startSizeVariance = 0;    // points
    float finishSize = 0, finishSizeVariance = 0;  // -1 = keep the start size
    ParticleColor startColor{1, 1, 1, 1};
    ParticleColor startColorVariance{0, 0, 0, 0};
    ParticleColor finishColor{1, 1, 1, 0};
    ParticleColor finishColorVariance{0, 0, 0, 0};
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;  // degrees
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    float sourceVarianceX = 0, sourceVarianceY = 0;  // half-range around the emitter, points
    BlendFactor blendSource = BlendFactor::SrcAlpha;
    BlendFactor blendDestination = BlendFactor::OneMinusSrcAlpha;
    std::string textureFileName;             // as written in the file (relative to it)
    std::vector<std::uint8_t> textureImage;  // decompressed embedded picture, empty if none

    // Reads the settings from a property-list root dictionary. Missing keys keep their defaults; a value of the
    // wrong kind or a damaged embedded picture is an error (reason in `error`).
    static std::optional<ParticleConfig> fromPropertyList(const PlistValue& root, std::string& error);
    // Parses a whole document (for fuzzing and tests).
    static std::optional<ParticleConfig> fromDocument(std::string_view document, std::string& error);
};

struct Particle {
    float x = 0, y = 0;    // relative to the emitter
    float vx = 0, vy = 0;  // gravity mode
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radial mode
    ParticleColor color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
};

class ParticleEmitter {
public:
    ParticleEmitter(ParticleConfig config, std::uint64_t seed);

    // Advances the simulation by dt seconds: emits while active, moves and ages the particles, drops the dead.
    void update(float dt);

    void setDuration(float seconds);  // from now: emits `seconds` more, or for ever with -1
    float duration() const { return config_.duration; }
    void stop();   // stops emitting; live particles carry on to their end
    void reset();  // emits again from the start, dropping every particle

    bool isActive() const { return active_; }
    // Done emitting and every particle has died.
    bool isFinished() const { return !active_ && particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleConfig& config() const { return config_; }

private:
    float random11();  // uniform in [-1, 1]
    void emitOne();

    ParticleConfig config_;
    std::vector<Particle> particles_;
    std::uint64_t state_;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool active_ = true;
};

}  // namespace sprig
