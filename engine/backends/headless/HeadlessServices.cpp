// Wires the platform services for a headless run: settings store, image decoder, text, audio, the shot.
// The run gets the same store, pictures and labels as a window (SQLite, SDL2_image, SDL2_ttf), so it loads the
// same files and knows every picture's real size. Sound is only recorded: opening even SDL's dummy device starts a
// mixing thread whose shutdown costs most of a short run.
#include "HeadlessServices.h"

#include <cstdlib>

#include "sdl2/SdlServices.h"
#include "sprig/Audio.h"
#include "sprig/Platform.h"
#include "sprig/Settings.h"
#include "sprig/SqliteSettings.h"

namespace sprig::headless {

void installServices(const Options& options) {
    const std::string dir = options.dataDir.empty() ? defaultDataDirectory() : options.dataDir;
    setSettingsStore(SqliteSettings::open(SqliteSettings::filePathIn(dir)));
    sdl::installCodecs();
    // SDL would turn SIGINT and SIGTERM into quit events, which nothing polls without a window: the run could
    // then be stopped by neither Ctrl-C nor `timeout`. Left alone, the signals end it as they end any program.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    setAudioEngine(createHeadlessAudio());
    setShotHandler(sdl::writeFramePng);
}

void uninstallServices() {
    setShotHandler(nullptr);
    sdl::releaseShotTarget();
    setAudioEngine(nullptr);
    setSettingsStore(nullptr);
    sdl::shutdownCodecs();
}

}  // namespace sprig::headless
