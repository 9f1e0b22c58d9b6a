// Particle effects from particle-designer property lists, simulated on the CPU and drawn as textured quads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sprig/Node.h"
#include "sprig/ParticleEmitter.h"
#include "sprig/Renderer.h"

namespace sprig {

class Texture;

// The emitter sits at the node's position (the file's own source position is not used: callers place
// effects with setPosition). Particles move in the node's space, so scaling the node scales the effect.
//
// Lifetime: an effect made by create() removes itself from its parent (with cleanup) once it has stopped
// emitting and its last particle has died, provided nobody but its parent retains it. So a fire-and-forget
// effect needs no bookkeeping, and an effect a layer keeps must be retained by that layer (RefPtr), or have
// setAutoRemoveOnFinish(false), to stay a child after it has run out. Effects emitting for ever (duration -1)
// never finish.
class ParticleSystem : public Node {
public:
    // A file that is missing or is not a particle file gives one log line naming it and an empty effect (no
    // particles, already finished), as a missing picture gives an empty sprite.
    static ParticleSystem* create(const std::string& plistPath);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture* texture);

    // Emits for `seconds` from now (-1 = for ever).
    void setDuration(float seconds);
    float getDuration() const;
    void stopSystem();
    void resetSystem();
    bool isActive() const;
    bool isFinished() const;
    std::size_t getParticleCount() const;

    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    Texture* getTexture() const { return texture_; }
    const std::string& getFile() const { return file_; }
    const ParticleEmitter& emitter() const { return *emitter_; }

    const char* className() const override { return "ParticleSystem"; }
    const Texture* dumpTexture() const override { return texture_; }
    void describe(JsonWriter& out) const override;
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

public:
    ParticleSystem() = default;
    ~ParticleSystem() override;

private:
    bool initWithConfig(const ParticleConfig& config, Texture* texture);
    void step(float dt);

    std::unique_ptr<ParticleEmitter> emitter_;
    std::vector<TexturedQuad> quads_;  // this frame's particles, handed to the renderer as one run
    Texture* texture_ = nullptr;       // retained
    std::string file_;
    bool autoRemove_ = true;
    bool additive_ = false;
};

}  // namespace sprig
