// Wires the platform services for a headless run: settings store, image decoder, text, audio, the software shot.
// The run gets the same services as a window (SQLite store, SDL2_image pictures, SDL2_ttf labels, SDL2_mixer on
// the dummy driver) so it loads the same files and knows every picture's real size; only the screen is missing.
#include "HeadlessServices.h"

#include <cstdlib>

#include "sdl2/SdlServices.h"
#include "sprig/Audio.h"
#include "sprig/Platform.h"
#include "sprig/Settings.h"
#include "sprig/SoftwareRenderer.h"
#include "sprig/SqliteSettings.h"

namespace sprig::headless {

void installServices(const Options& options) {
    const std::string dir = options.dataDir.empty() ? defaultDataDirectory() : options.dataDir;
    setSettingsStore(SqliteSettings::open(SqliteSettings::filePathIn(dir)));
    sdl::installCodecs();
    // A scripted run makes no sound unless a driver is asked for explicitly.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // SDL would turn SIGINT and SIGTERM into quit events, which nothing polls without a window: the run could
    // then be stopped by neither Ctrl-C nor `timeout`. Left alone, the signals end it as they end any program.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    setAudioEngine(sdl::createMixerAudio());
    setShotHandler([](const std::string& file, std::string& error) {
        return sdl::writePng(renderCurrentFrame(), file, error);
    });
}

void uninstallServices() {
    setShotHandler(nullptr);
    setAudioEngine(nullptr);
    setSettingsStore(nullptr);
    sdl::shutdownCodecs();
}

}  // namespace sprig::headless
