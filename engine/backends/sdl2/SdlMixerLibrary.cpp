// Loads SDL2_mixer by its shared-library name and looks up the functions the audio engine calls.
#include "SdlMixerLibrary.h"

#include "SharedLibrary.h"

namespace sprig::sdl {

namespace {

using detail::lookUp;

// SDL2_mixer's ABI name on Linux for every 2.x release.
constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

// The && chain stops at the first name lookUp refuses and leaves the later members unset, so one
// missing function fails the whole table. A member added to MixerLibrary needs its own lookUp
// here.
bool lookUpAll(void* library, MixerLibrary& f) {
    return lookUp(library, "Mix_Init", f.init) && lookUp(library, "Mix_Quit", f.quit) &&
           lookUp(library, "Mix_OpenAudio", f.openAudio) && lookUp(library, "Mix_CloseAudio", f.closeAudio) &&
           lookUp(library, "Mix_AllocateChannels", f.allocateChannels) && lookUp(library, "Mix_LoadMUS", f.loadMusic) &&
           lookUp(library, "Mix_FreeMusic", f.freeMusic) && lookUp(library, "Mix_PlayMusic", f.playMusic) &&
           lookUp(library, "Mix_HaltMusic", f.haltMusic) && lookUp(library, "Mix_PauseMusic", f.pauseMusic) &&
           lookUp(library, "Mix_ResumeMusic", f.resumeMusic) && lookUp(library, "Mix_VolumeMusic", f.volumeMusic) &&
           lookUp(library, "Mix_LoadWAV_RW", f.loadWav) && lookUp(library, "Mix_FreeChunk", f.freeChunk) &&
           lookUp(library, "Mix_PlayChannelTimed", f.playChannel) &&
           lookUp(library, "Mix_HaltChannel", f.haltChannel) && lookUp(library, "Mix_Volume", f.volume);
}

}  // namespace

const MixerLibrary* mixerLibrary(const char*& error) {
    // A static local is initialised once, and a second thread arriving meanwhile waits for it.
    // That lets runWindow start the loading on its own thread while the audio engine's later call
    // gets the same result. A failed load is kept too, not tried again.
    static const detail::LoadedLibrary<MixerLibrary> loaded =
        detail::openLibrary<MixerLibrary>(kMixerSoname, lookUpAll);
    return detail::functionsOf(loaded, error);
}

}  // namespace sprig::sdl
