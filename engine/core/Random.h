#pragma once
// The game's one random source, like the engine's Random.Range: seeded once from the system's
// random device, main thread only.
namespace cf::Random {

// A whole number from lo to hi, both included.
int between(int lo, int hi);

// A number from lo up to (not including) hi.
float between(float lo, float hi);

}  // namespace cf::Random
