// Internal: SDL2_mixer's functions, loaded when a window first opens its sound rather than at program start.
#pragma once

#include <SDL_mixer.h>

namespace sprig::sdl {

// The mixer pulls in some forty decoder and sound-server libraries; linked at start they would cost every
// headless run (tests, tools, scripts) several milliseconds of loading for sound it never plays.
struct MixerLibrary {
    decltype(&Mix_Init) init;
    decltype(&Mix_Quit) quit;
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_LoadMUS) loadMusic;
    decltype(&Mix_FreeMusic) freeMusic;
    decltype(&Mix_PlayMusic) playMusic;
    decltype(&Mix_HaltMusic) haltMusic;
    decltype(&Mix_PauseMusic) pauseMusic;
    decltype(&Mix_ResumeMusic) resumeMusic;
    decltype(&Mix_VolumeMusic) volumeMusic;
    decltype(&Mix_LoadWAV_RW) loadWav;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_PlayChannelTimed) playChannel;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Volume) volume;
};

// Loaded on the first call and kept; null (with the reason in `error`) when the library or a function is missing.
const MixerLibrary* mixerLibrary(const char*& error);

}  // namespace sprig::sdl
