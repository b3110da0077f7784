#pragma once
// The level's looping sounds (engines, sirens, hoses, the fire) share one rule: they play while
// their reason holds, and hold still while the game does — the pause panel, the objective
// panel, the end of a level (each a near-zero time scale) and the app in the background —
// carrying on from where they were when play resumes.
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace cf::levelsound {

// Below this time scale the level is held, not slowed.
inline constexpr float heldTimeScale = 0.01f;

inline bool gameHeld(bool inBackground) { return inBackground || Time::timeScale() < heldTimeScale; }

// Starts, holds, resumes or stops `source` so that it sounds exactly when `wanted` and the game
// is not held. Cheap when nothing changes: one look at the source's state.
inline void keep(AudioSource* source, bool wanted, bool held) {
    if (!source || !source->isActiveAndEnabled()) return;
    if (!wanted) {
        if (source->isPlaying() || source->isPaused()) source->stop();
    } else if (held) {
        if (source->isPlaying()) source->pause();
    } else if (source->isPaused()) {
        source->unPause();
    } else if (!source->isPlaying()) {
        source->play();
    }
}

}  // namespace cf::levelsound
