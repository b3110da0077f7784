#pragma once

namespace cf::motion {
// Names the motion components for scene files: "PathFollower", "Animator", "ParticleSystem".
void registerTypes();
// Lets scene fields of the tween enums be written by name as well as by number: the ease curves
// by the tweening package's names ("easeInOutSine"), the loops as "none", "loop", "pingPong".
void registerTweenEnumNames();
}  // namespace cf::motion
