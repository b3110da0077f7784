#pragma once
// What the game on screen adds to the scene files' vocabulary: the drawing components, sound,
// particles and the on-screen controls.
namespace cf {

void registerWindowTypes();

}  // namespace cf
