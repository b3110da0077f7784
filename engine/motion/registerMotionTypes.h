#pragma once

namespace cf::motion {
// Names the motion components for scene files: "PathFollower", "Animator", "ParticleSystem".
void registerTypes();
}  // namespace cf::motion
