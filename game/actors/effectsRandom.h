#pragma once
// The one source of chance behind the random dressing (vehicle paint, textures, masks), so a
// test can make the draws repeatable.
namespace cf::effects {

// A uniformly drawn index in [0, count); 0 when count is 0 or less.
int randomIndex(int count);
// Restarts the sequence of draws from `seed`.
void seedRandom(unsigned seed);

}  // namespace cf::effects
