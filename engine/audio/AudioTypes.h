#pragma once
// Registers the audio components for scene files ("AudioSource", "AudioListener") and the
// loaders that let scene fields name sounds (assets/sounds/*.wav) and mixers
// (assets/mixers/*.json) by path. Idempotent.

namespace cf::audio {

void registerTypes();

}  // namespace cf::audio
