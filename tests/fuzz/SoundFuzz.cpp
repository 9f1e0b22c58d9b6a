// Fuzz target: the sound header check every sound passes before the mixer decodes it; what it accepts must state
// a format the mixer can open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sprig/SoundHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sprig::SoundHeader header;
    std::string error;
    if (sprig::readSoundHeader(data, size, header, error)) {
        if (header.sampleRate == 0 || header.sampleRate > 384000 || header.channels == 0) std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
