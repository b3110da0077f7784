#pragma once
// What the game on screen adds to the scene files' vocabulary: the on-screen controls.
namespace cf {

void registerWindowTypes();

}  // namespace cf
