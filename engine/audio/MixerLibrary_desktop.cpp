/*
 * Fills the table of SDL_mixer calls at run time with dlopen and dlsym. The first mixerLibrary()
 * call does the loading under a once flag, and its result is kept either way: a failed load is not
 * tried again, and later calls report the same error. The table is handed out only when every
 * symbol was found, so callers need not check single pointers.
 */
#include "engine/audio/MixerLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace cf {
namespace {

constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

// Binding goes on after a failure, but `missing` keeps only the first absent name.
template <class Fn>
bool bind(void* library, const char* symbol, Fn& into, std::string& missing) {
    into = reinterpret_cast<Fn>(dlsym(library, symbol));
    if (into == nullptr && missing.empty()) missing = symbol;
    return into != nullptr;
}

struct Loaded {
    MixerLibrary api;
    std::string error;  // empty when every call was found
};

Loaded load() {
    Loaded out;
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's symbols out of lookups by libraries loaded afterwards.
    void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        out.error = std::string("cannot load ") + kSoname + ": " + (why != nullptr ? why : "unknown reason");
        return out;
    }
    std::string missing;
    MixerLibrary& api = out.api;
    bind(library, "Mix_OpenAudio", api.openAudio, missing);
    bind(library, "Mix_CloseAudio", api.closeAudio, missing);
    bind(library, "Mix_AllocateChannels", api.allocateChannels, missing);
    bind(library, "Mix_GroupAvailable", api.groupAvailable, missing);
    bind(library, "Mix_HaltChannel", api.haltChannel, missing);
    bind(library, "Mix_PlayChannelTimed", api.playChannelTimed, missing);
    bind(library, "Mix_Volume", api.volume, missing);
    bind(library, "Mix_Pause", api.pause, missing);
    bind(library, "Mix_Resume", api.resume, missing);
    bind(library, "Mix_LoadWAV_RW", api.loadWavRw, missing);
    bind(library, "Mix_FreeChunk", api.freeChunk, missing);
    bind(library, "Mix_QuerySpec", api.querySpec, missing);
    bind(library, "Mix_RegisterEffect", api.registerEffect, missing);
    bind(library, "Mix_UnregisterAllEffects", api.unregisterAllEffects, missing);
    bind(library, "Mix_SetPanning", api.setPanning, missing);
    // The library stays loaded: chunks and the open device live until the process ends.
    if (!missing.empty()) out.error = std::string(kSoname) + " has no " + missing;
    return out;
}

}  // namespace

const MixerLibrary* mixerLibrary(std::string& error) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace cf
