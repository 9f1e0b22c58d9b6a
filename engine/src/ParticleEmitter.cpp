// Particle-designer emitter: reading its settings from a property list and stepping the particle pool on the CPU.
#include "sprig/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Codec.h"
#include "sprig/Log.h"

namespace sprig {

namespace {

// A file asking for more than this is either broken or hostile; real effects use tens to a few hundred.
constexpr int kMaxParticlesCap = 5000;
// Upper limit handed to the inflater, 16 MiB of output, so a small compressed stream cannot expand
// without bound.
constexpr std::size_t kMaxEmbeddedImage = 16u << 20;

float toRadians(float deg) { return deg * std::numbers::pi_v<float> / 180.0f; }

// Typed lookups over one dictionary with a sticky failure: after a bad value the getters go on
// returning usable results, and ok() stays false. That lets fromPropertyList read all its keys in
// a row and check once at the end. Both the dictionary and the error string are held by reference
// and must outlive the reader.
class Reader {
public:
    Reader(const PlistValue& root, std::string& error) : root_(root), error_(error) {}

    // A number under `key`, or `fallback` when absent. A value of another kind fails the whole read.
    float number(const char* key, float fallback) {
        const PlistValue* v = root_.find(key);
        if (v == nullptr) return fallback;
        if (!v->isNumber()) {
            // Only the first failure writes the message; later ones leave it alone.
            if (ok_) error_ = std::string("\"") + key + "\" is not a number";
            ok_ = false;
            return fallback;
        }
        const double d = v->asDouble();
        // NaN compares false with everything, so the limit alone would let it through. The limit
        // also keeps the narrowing to float within range.
        if (!std::isfinite(d) || std::fabs(d) > 1e12) {
            if (ok_) error_ = std::string("\"") + key + "\" is out of range";
            ok_ = false;
            return fallback;
        }
        return static_cast<float>(d);
    }
    // Each channel is looked up separately, "startColor" becoming "startColorRed" and so on, so a
    // file may give some channels and leave the others to the fallback.
    ParticleColor color(const char* prefix, ParticleColor fallback) {
        const std::string p(prefix);
        return ParticleColor{number((p + "Red").c_str(), fallback.r), number((p + "Green").c_str(), fallback.g),
                             number((p + "Blue").c_str(), fallback.b), number((p + "Alpha").c_str(), fallback.a)};
    }
    // An absent key gives an empty string and is no error; a value of another kind fails the read.
    std::string text(const char* key) {
        const PlistValue* v = root_.find(key);
        if (v == nullptr) return {};
        if (v->kind() != PlistValue::Kind::String) {
            if (ok_) error_ = std::string("\"") + key + "\" is not a string";
            ok_ = false;
            return {};
        }
        return v->asString();
    }
    bool ok() const { return ok_; }

private:
    const PlistValue& root_;
    std::string& error_;
    bool ok_ = true;
};

// The blend factors a file may name; anything else (a fraction, a huge number) falls back to the usual ones.
// Checked on the float, since turning an out-of-range float into an int is undefined.
std::optional<BlendFactor> blendFactor(float v) {
    // 770 passes, while 770.5 stops here and 800 fails the range test below.
    if (v != std::floor(v)) return std::nullopt;
    if (v == 0 || v == 1 || (v >= 768 && v <= 776)) return static_cast<BlendFactor>(static_cast<int>(v));
    return std::nullopt;
}

// The embedded picture: base64 of a gzip (or zlib) stream around a PNG or TIFF file; raw pictures pass as is.
bool decodeEmbeddedImage(const std::string& text, std::vector<std::uint8_t>& out, std::string& error) {
    auto raw = codec::base64Decode(text);
    if (!raw) {
        error = "\"textureImageData\" is not valid base64";
        return false;
    }
    const codec::Bytes& b = *raw;
    const bool gzip = b.size() >= 2 && b[0] == 0x1F && b[1] == 0x8B;
    // A zlib header read as a big-endian 16-bit number is a multiple of 31: 0x78 0x9C is 30876, or
    // 31 * 996. Checking this as well as the first byte makes it less likely that other data is
    // taken for a stream.
    const bool zlib = b.size() >= 2 && b[0] == 0x78 && ((b[0] << 8) | b[1]) % 31 == 0;
    if (gzip || zlib) {
        std::string why;
        auto inflated = codec::inflate(b.data(), b.size(), gzip ? codec::Wrapper::Gzip : codec::Wrapper::Zlib,
                                       kMaxEmbeddedImage, why);
        if (!inflated) {
            error = "\"textureImageData\": " + why;
            return false;
        }
        out = std::move(*inflated);
    } else {
        out = b;
    }
    return true;
}

}  // namespace

// Reads every key first, then checks and normalises. On failure the result is empty and the error
// says why; unknown keys are ignored.
std::optional<ParticleConfig> ParticleConfig::fromPropertyList(const PlistValue& root, std::string& error) {
    if (root.kind() != PlistValue::Kind::Dict) {
        error = "the root of a particle file must be a dictionary";
        return std::nullopt;
    }
    Reader r(root, error);
    ParticleConfig c;
    const float type = r.number("emitterType", 0);
    // Any value other than exactly 1 selects gravity mode.
    c.mode = type == 1.0f ? Mode::Radial : Mode::Gravity;
    const float maxParticles = r.number("maxParticles", 0);
    c.duration = r.number("duration", -1);
    c.angle = r.number("angle", 0);
    c.angleVariance = r.number("angleVariance", 0);
    c.speed = r.number("speed", 0);
    c.speedVariance = r.number("speedVariance", 0);
    c.gravityX = r.number("gravityx", 0);
    c.gravityY = r.number("gravityy", 0);
    c.radialAccel = r.number("radialAcceleration", 0);
    c.radialAccelVariance = r.number("radialAccelVariance", 0);
    c.tangentialAccel = r.number("tangentialAcceleration", 0);
    c.tangentialAccelVariance = r.number("tangentialAccelVariance", 0);
    // Some exporters spell the key with a capital S.
    c.lifespan = r.number("particleLifespan", r.number("particleLifeSpan", 1));
    c.lifespanVariance = r.number("particleLifespanVariance", 0);
    c.startSize = r.number("startParticleSize", 0);
    c.startSizeVariance = r.number("startParticleSizeVariance", 0);
    c.finishSize = r.number("finishParticleSize", 0);
    c.finishSizeVariance = r.number("finishParticleSizeVariance", 0);
    c.startColor = r.color("startColor", {1, 1, 1, 1});
    c.startColorVariance = r.color("startColorVariance", {0, 0, 0, 0});
    c.finishColor = r.color("finishColor", {1, 1, 1, 0});
    c.finishColorVariance = r.color("finishColorVariance", {0, 0, 0, 0});
    c.rotationStart = r.number("rotationStart", 0);
    c.rotationStartVariance = r.number("rotationStartVariance", 0);
    c.rotationEnd = r.number("rotationEnd", 0);
    c.rotationEndVariance = r.number("rotationEndVariance", 0);
    c.maxRadius = r.number("maxRadius", 0);
    c.maxRadiusVariance = r.number("maxRadiusVariance", 0);
    c.minRadius = r.number("minRadius", 0);
    c.minRadiusVariance = r.number("minRadiusVariance", 0);
    c.rotatePerSecond = r.number("rotatePerSecond", 0);
    c.rotatePerSecondVariance = r.number("rotatePerSecondVariance", 0);
    c.sourceVarianceX = r.number("sourcePositionVariancex", 0);
    c.sourceVarianceY = r.number("sourcePositionVariancey", 0);
    const float blendSrc = r.number("blendFuncSource", 770);
    const float blendDst = r.number("blendFuncDestination", 771);
    c.textureFileName = r.text("textureFileName");
    const std::string imageData = r.text("textureImageData");
    const float emissionRate = r.number("emissionRate", 0);
    if (!r.ok()) return std::nullopt;

    if (maxParticles < 0) {
        error = "\"maxParticles\" is negative";
        return std::nullopt;
    }
    // Capped while still a float, since a value such as 1e12 passes the reader but does not fit an
    // int. Fractions are dropped: 12.7 gives 12.
    c.maxParticles = static_cast<int>(std::min(maxParticles, static_cast<float>(kMaxParticlesCap)));
    // All negative durations become -1, meaning the emitter runs until stopped.
    if (c.duration < 0) c.duration = -1;
    c.blendSource = blendFactor(blendSrc).value_or(BlendFactor::SrcAlpha);
    c.blendDestination = blendFactor(blendDst).value_or(BlendFactor::OneMinusSrcAlpha);
    // With a positive lifespan the rate is derived so that births balance deaths at a full pool:
    // 200 particles living 2 seconds need 100 per second. The file's own emissionRate counts only
    // when the lifespan is zero or negative.
    if (c.lifespan > 0) {
        c.emissionRate = static_cast<float>(c.maxParticles) / c.lifespan;
    } else {
        c.emissionRate = std::max(emissionRate, 0.0f);
    }
    // Left until last so that a file rejected above costs no decoding. Bad base64 or a broken
    // stream rejects the whole file, even if it also names a picture.
    if (!imageData.empty() && !decodeEmbeddedImage(imageData, c.textureImage, error)) return std::nullopt;
    return c;
}

std::optional<ParticleConfig> ParticleConfig::fromDocument(std::string_view document, std::string& error) {
    const std::optional<PlistValue> root = parsePropertyList(document, error);
    if (!root) return std::nullopt;
    return fromPropertyList(*root, error);
}

// A zero seed is replaced because xorshift never leaves the all-zero state. The pool is reserved
// in full, so emitting within maxParticles does not reallocate; maxParticles must not be negative,
// as the cast would turn it into a huge size.
ParticleEmitter::ParticleEmitter(ParticleConfig config, std::uint64_t seed)
    : config_(std::move(config)), state_(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {
    particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
}

float ParticleEmitter::random11() {
    // xorshift64*: small, fast, and independent of the board's own random sequence.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The product only scrambles the output; the state carried to the next call is the
    // unmultiplied value.
    const std::uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the quotient stays below 1. For example 12582912 /
    // 16777216 is 0.75, which the next line maps to 0.5.
    const float unit = static_cast<float>(v >> 40) / static_cast<float>(1u << 24);  // [0, 1)
    return unit * 2.0f - 1.0f;
}

// Appends one particle with its start values and per-second rates of change. Each property takes
// its own random draw, so adding, dropping or reordering draws changes how an effect looks for a
// given seed.
void ParticleEmitter::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * random11());
    p.x = c.sourceVarianceX * random11();
    p.y = c.sourceVarianceY * random11();
    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    const ParticleColor start{clamp01(c.startColor.r + c.startColorVariance.r * random11()),
                              clamp01(c.startColor.g + c.startColorVariance.g * random11()),
                              clamp01(c.startColor.b + c.startColorVariance.b * random11()),
                              clamp01(c.startColor.a + c.startColorVariance.a * random11())};
    const ParticleColor end{clamp01(c.finishColor.r + c.finishColorVariance.r * random11()),
                            clamp01(c.finishColor.g + c.finishColorVariance.g * random11()),
                            clamp01(c.finishColor.b + c.finishColorVariance.b * random11()),
                            clamp01(c.finishColor.a + c.finishColorVariance.a * random11())};
    // Stands in for a zero lifetime to avoid dividing by zero. Such a particle is dropped by the
    // stepping loop of the same update that emitted it.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.color = start;
    // Change per second that reaches the end colour as the life runs out: alpha from 1 to 0 over 2
    // seconds is -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    const float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    p.size = startSize;
    // A finish size of exactly -1 means the particle keeps its start size; the finish variance is
    // then ignored.
    if (c.finishSize == -1.0f) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * random11());
        p.deltaSize = (endSize - startSize) / life;
    }
    const float rotStart = c.rotationStart + c.rotationStartVariance * random11();
    const float rotEnd = c.rotationEnd + c.rotationEndVariance * random11();
    p.rotation = rotStart;
    p.deltaRotation = (rotEnd - rotStart) / life;

    const float a = toRadians(c.angle + c.angleVariance * random11());
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float speed = c.speed + c.speedVariance * random11();
        p.vx = std::cos(a) * speed;
        p.vy = std::sin(a) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVariance * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * random11();
    } else {
        const float startRadius = c.maxRadius + c.maxRadiusVariance * random11();
        const float endRadius = c.minRadius + c.minRadiusVariance * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = a;
        // Holds radians per second despite the field's name, since update adds it straight to the
        // angle, which is in radians.
        p.degreesPerSecond = toRadians(c.rotatePerSecond + c.rotatePerSecondVariance * random11());
        // Replaces the position drawn from the source variance. The minus signs put angle 0 to the
        // left of the centre, and update uses the same formula.
        p.x = -std::cos(a) * startRadius;
        p.y = -std::sin(a) * startRadius;
    }
    particles_.push_back(p);
}

// Emits first, then advances the emitter's clock, then steps the pool, so new particles also move
// and age by the full dt in this call. The test is written negated so that NaN is refused along
// with zero and negative steps.
void ParticleEmitter::update(float dt) {
    if (!(dt > 0)) return;
    if (active_ && config_.emissionRate > 0) {
        const float interval = 1.0f / config_.emissionRate;
        // Time left over carries to the next call: at 10 per second, a step of 0.25 emits two
        // particles and leaves about 0.05.
        emitCounter_ += dt;
        while (static_cast<int>(particles_.size()) < config_.maxParticles && emitCounter_ > interval) {
            emitOne();
            emitCounter_ -= interval;
        }
        // A full pool does not bank emissions for a burst later.
        if (emitCounter_ > interval) emitCounter_ = std::fmod(emitCounter_, interval);
    }
    if (active_) {
        elapsed_ += dt;
        // Only emission ends here; living particles go on until their time runs out. With a
        // duration of 0 the first update can still emit, because emission comes before this check.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
    }

    const bool gravity = config_.mode == ParticleConfig::Mode::Gravity;
    // Survivors are packed to the front in their existing order: if B dies among A, B, C, then C
    // is copied to index 1 and the pool shrinks to two.
    std::size_t alive = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (gravity) {
            float rx = 0, ry = 0;
            const float len = std::sqrt(p.x * p.x + p.y * p.y);
            // A particle exactly at the centre has no outward direction; both components stay 0
            // and only gravity accelerates it.
            if (len > 0) {
                rx = p.x / len;
                ry = p.y / len;
            }
            // The outward direction turned a quarter turn: at (1, 0) the tangent is (0, 1), so
            // positive values push counterclockwise with y up.
            const float tx = -ry * p.tangentialAccel;
            const float ty = rx * p.tangentialAccel;
            p.vx += (rx * p.radialAccel + tx + config_.gravityX) * dt;
            p.vy += (ry * p.radialAccel + ty + config_.gravityY) * dt;
            // Uses the velocity just updated; swapping the two steps would change the paths.
            p.x += p.vx * dt;
            p.y += p.vy * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Position is recomputed from angle and radius each step, so these are the state that
            // matters in radial mode.
            p.x = -std::cos(p.angle) * p.radius;
            p.y = -std::sin(p.angle) * p.radius;
        }
        p.color.r = std::clamp(p.color.r + p.deltaColor.r * dt, 0.0f, 1.0f);
        p.color.g = std::clamp(p.color.g + p.deltaColor.g * dt, 0.0f, 1.0f);
        p.color.b = std::clamp(p.color.b + p.deltaColor.b * dt, 0.0f, 1.0f);
        p.color.a = std::clamp(p.color.a + p.deltaColor.a * dt, 0.0f, 1.0f);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (alive != i) particles_[alive] = p;
        ++alive;
    }
    particles_.resize(alive);
}

// Restarts the clock and emission, even after stop, while living particles and the emission
// remainder are kept.
void ParticleEmitter::setDuration(float seconds) {
    config_.duration = seconds < 0 ? -1.0f : seconds;
    elapsed_ = 0;
    active_ = true;
}

void ParticleEmitter::stop() {
    active_ = false;
    // Drops the remainder so that it does not count towards emission if the emitter is started
    // again.
    emitCounter_ = 0;
}

// Starts over with an empty pool. The random state is not rewound, so the next run differs from
// the last, and a duration set by setDuration stays in force.
void ParticleEmitter::reset() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
}

}  // namespace sprig
