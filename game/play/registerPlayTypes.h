#pragma once
// Makes the level spine's components known to scene files by their type names (and the audio
// and interface types they are configured with). Idempotent.
namespace cf::play {

void registerTypes();

}  // namespace cf::play
