// Particle effect nodes: the cached settings and picture of a file, the emitter stepped each frame, drawn, removed.
#include "sprig/ParticleSystem.h"

#include <cmath>
#include <numbers>

#include "ParticleCache.h"
#include "sprig/Json.h"
#include "sprig/Log.h"
#include "sprig/Random.h"
#include "sprig/Renderer.h"
#include "sprig/Texture.h"

namespace sprig {

namespace {

// Short enough to be stored without an allocation: every effect schedules its step under it.
constexpr const char* kStepKey = "sprig.emit";

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistPath) {
    // Read and parsed on the first request only: an effect started while the board clears costs a copy.
    const detail::CachedParticleFile& file = detail::particleFile(plistPath);
    // A file that cannot be used gives an empty effect (no particles, already finished) rather than no node, as
    // missing pictures give empty sprites.
    ParticleConfig empty;
    empty.duration = 0;
    auto* ps = new ParticleSystem();
    ps->file_ = plistPath;
    if (!ps->initWithConfig(file.usable ? file.config : empty, file.texture.get())) {
        delete ps;
        return nullptr;
    }
    if (!file.usable) ps->emitter_->stop();
    ps->autorelease();
    return ps;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture* texture) {
    auto* ps = new ParticleSystem();
    if (!ps->initWithConfig(config, texture)) {
        delete ps;
        return nullptr;
    }
    ps->autorelease();
    return ps;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture* texture) {
    if (!init()) return false;
    emitter_ = std::make_unique<ParticleEmitter>(config, nextRandom());
    texture_ = texture;
    if (texture_ != nullptr) texture_->retain();
    additive_ = config.blendDestination == BlendFactor::One;
    setAnchorPoint({0.5f, 0.5f});
    schedule([this](float dt) { step(dt); }, kStepKey);
    return true;
}

ParticleSystem::~ParticleSystem() {
    if (texture_ != nullptr) texture_->release();
}

void ParticleSystem::step(float dt) {
    emitter_->update(dt);
    // References now: the parent's, and the scheduler's for the length of this call (which also makes removing
    // ourselves here safe). Any more means someone keeps the effect.
    constexpr unsigned kParentAndCall = 2;
    if (autoRemove_ && emitter_->isFinished() && getParent() != nullptr && referenceCount() <= kParentAndCall) {
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::setDuration(float seconds) { emitter_->setDuration(seconds); }
float ParticleSystem::getDuration() const { return emitter_->duration(); }
void ParticleSystem::stopSystem() { emitter_->stop(); }
void ParticleSystem::resetSystem() { emitter_->reset(); }
bool ParticleSystem::isActive() const { return emitter_->isActive(); }
bool ParticleSystem::isFinished() const { return emitter_->isFinished(); }
std::size_t ParticleSystem::getParticleCount() const { return emitter_->particles().size(); }

void ParticleSystem::describe(JsonWriter& out) const {
    Node::describe(out);
    if (file_.empty()) {
        out.nullField("plist");
    } else {
        out.field("plist", file_);
    }
    out.field("active", emitter_->isActive());
    out.field("particles", static_cast<int>(emitter_->particles().size()));
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (texture_ == nullptr || emitter_->particles().empty()) return;
    const Rect source{0, 0, static_cast<float>(texture_->getWidth()), static_cast<float>(texture_->getHeight())};
    const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    quads_.clear();
    for (const Particle& p : emitter_->particles()) {
        if (p.size <= 0) continue;
        const float half = p.size / 2;
        // Particle spin is clockwise in degrees.
        const float r = -p.rotation * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        auto corner = [&](float dx, float dy) {
            return toWorld.apply({p.x + dx * cs - dy * sn, p.y + dx * sn + dy * cs});
        };
        TexturedQuad q;
        q.texture = texture_;
        q.source = source;
        q.corners = {corner(-half, -half), corner(half, -half), corner(-half, half), corner(half, half)};
        q.color = {byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a * opacity)};
        q.blend = additive_ ? BlendMode::Additive : BlendMode::Alpha;
        quads_.push_back(q);
    }
    renderer.drawTexturedQuads(quads_.data(), quads_.size());
}

}  // namespace sprig
