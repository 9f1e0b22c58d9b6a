// Wires the platform services for a headless run: settings store, image decoder, audio, shot handler.
// Until the file-backed store, the picture decoder and the rasteriser are added here, a run gets the in-memory
// store, no decoder (missing pictures) and no shot.
#include "HeadlessServices.h"

#include "sprig/Audio.h"
#include "sprig/Settings.h"

namespace sprig::headless {

void installServices(const Options& options) {
    (void)options.dataDir;
    setSettingsStore(std::make_unique<MemorySettingsStore>());
    setAudioEngine(std::make_unique<SilentAudioEngine>());
}

void uninstallServices() {
    setAudioEngine(nullptr);
}

}  // namespace sprig::headless
