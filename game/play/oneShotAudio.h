#pragma once
// A clip played once at a point in the world on a throw-away source, which removes itself when
// the clip is over (jingles that must outlive the source that asked for them).
#include <memory>

#include <glm/vec3.hpp>

namespace cf {

class AudioClip;

void playClipAtPoint(const std::shared_ptr<const AudioClip>& clip, glm::vec3 position);

// Where the main camera is, or the origin when the scene has none.
glm::vec3 mainCameraPosition();

}  // namespace cf
