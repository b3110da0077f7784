#include "game/play/oneShotAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"

namespace cf {
namespace {

// Sounds run on real time, so the source is kept for the clip's real length whatever the time
// scale (a jingle at a level's end plays while the game is slowed to 0.001).
class oneShotAudio : public Behaviour {
public:
    void begin(float seconds) { startCoroutine(removeAfter(seconds)); }

private:
    Routine removeAfter(float seconds) {
        co_await waitRealtime(seconds);
        GameObject::destroy(gameObject());
    }
};

}  // namespace

void playClipAtPoint(const std::shared_ptr<const AudioClip>& clip, glm::vec3 position) {
    if (!clip) return;
    GameObject& go = GameObject::create("One shot audio");
    go.transform().setPosition(position);
    auto* source = go.addComponent<AudioSource>();
    source->playOnAwake = false;
    source->setClip(clip);
    source->play();
    go.addComponent<oneShotAudio>()->begin(clip->length());
}

glm::vec3 mainCameraPosition() {
    const Camera* cam = Camera::main();
    return cam ? cam->transform().position() : glm::vec3(0.f);
}

}  // namespace cf
