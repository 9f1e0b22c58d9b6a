// Fuzz target: a property list through the reader, then as a particle file through the settings and an emitter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sprig/ParticleEmitter.h"
#include "sprig/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view doc(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)sprig::parsePropertyList(doc, error);
    if (const std::optional<sprig::ParticleConfig> config = sprig::ParticleConfig::fromDocument(doc, error)) {
        sprig::ParticleEmitter emitter(*config, 1);
        // Half a second of frames, then one long frame, as a stalled game would deliver.
        for (int i = 0; i < 30; ++i) emitter.update(1.0f / 60.0f);
        emitter.update(5.0f);
    }
    return 0;
}
