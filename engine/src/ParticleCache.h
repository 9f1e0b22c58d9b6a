// Internal: parsed particle files by resource path, so that starting an effect copies a config instead of parsing.
#pragma once

#include <string>

#include "sprig/ParticleEmitter.h"
#include "sprig/Ref.h"
#include "sprig/Texture.h"

namespace sprig::detail {

struct CachedParticleFile {
    bool usable = false;      // false: missing or not a particle file (already reported once)
    ParticleConfig config;    // the embedded picture is decoded into `texture` and not kept here
    RefPtr<Texture> texture;  // may be null (no picture named, or it cannot be read)
};

// The first request for a path reads, parses and resolves its picture (logging what is wrong); later requests
// are lookups. Entries stay until clearParticleCache (the director's reset), so a run's files are read once.
const CachedParticleFile& particleFile(const std::string& plistPath);
void clearParticleCache();

}  // namespace sprig::detail
