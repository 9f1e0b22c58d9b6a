// SDL2_mixer's functions for the browser build, where the library is linked into the page (nothing to open).
#include "sdl2/SdlMixerLibrary.h"

namespace sprig::sdl {

const MixerLibrary* mixerLibrary(const char*& error) {
    static const MixerLibrary functions{
        Mix_Init,        Mix_Quit,        Mix_OpenAudio,  Mix_CloseAudio, Mix_AllocateChannels,
        Mix_LoadMUS,     Mix_FreeMusic,   Mix_PlayMusic,  Mix_HaltMusic,  Mix_PauseMusic,
        Mix_ResumeMusic, Mix_VolumeMusic, Mix_LoadWAV_RW, Mix_FreeChunk,  Mix_PlayChannelTimed,
        Mix_HaltChannel, Mix_Volume};
    error = nullptr;
    return &functions;
}

}  // namespace sprig::sdl
