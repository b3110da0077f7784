#pragma once
// The few SDL_mixer calls the window's sound uses, reached through a table. On the desktop the
// mixer is loaded when the first window opens its sound card, not at process start: it brings
// some twenty libraries of its own (a synthesiser, JACK, a dozen codecs), and headless runs,
// tools and tests never play a sound through it.

#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

namespace cf {

struct MixerLibrary {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_GroupAvailable) groupAvailable = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_RegisterEffect) registerEffect = nullptr;
    decltype(&Mix_UnregisterAllEffects) unregisterAllEffects = nullptr;
    decltype(&Mix_SetPanning) setPanning = nullptr;
};

// The mixer, loaded on the first call and kept for the rest of the process; null, with the
// reason in `error`, when it cannot be loaded.
const MixerLibrary* mixerLibrary(std::string& error);

}  // namespace cf
