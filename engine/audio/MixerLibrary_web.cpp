#include "engine/audio/MixerLibrary.h"

namespace cf {

// The browser build links its mixer port into the program itself.
const MixerLibrary* mixerLibrary(std::string&) {
    static const MixerLibrary api{&Mix_OpenAudio,  &Mix_CloseAudio, &Mix_AllocateChannels, &Mix_GroupAvailable,
                                  &Mix_HaltChannel, &Mix_PlayChannelTimed, &Mix_Volume, &Mix_Pause,
                                  &Mix_Resume,     &Mix_LoadWAV_RW, &Mix_FreeChunk,      &Mix_QuerySpec,
                                  &Mix_RegisterEffect, &Mix_UnregisterAllEffects, &Mix_SetPanning};
    return &api;
}

}  // namespace cf
