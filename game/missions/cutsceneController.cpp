#include "game/missions/cutsceneController.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"

namespace cf {

void cutsceneController::awake() {
    clevel = playerProgress::getCurrentLevel(1);
    if (cam) cam->setActive(false);
    instance = this;
}

Transform* cutsceneController::levelList() const {
    // Checked by hand: a level past the list is an ordinary "no cutscenes here", not an error.
    if (!levelsObjects || clevel < 1 || clevel > levelsObjects->childCount()) return nullptr;
    return levelsObjects->getChild(clevel - 1);
}

bool cutsceneController::cutsceneAvailable() const {
    const Transform* list = levelList();
    return list != nullptr && index < list->childCount();
}

void cutsceneController::playCutscene(OnTaskComplete callback) {
    if (cutsceneAvailable()) {
        Transform* scene = levelList()->getChild(index);
        tempTrans = scene;
        scene->gameObject().setActive(true);
        // A cutscene without a camera point still shows; the camera just stays where it was.
        if (cam && scene->childCount() > 0) gameGlobals::posRotSet(cam->transform(), *scene->getChild(0));
    }
    startCoroutine(afterCut(std::move(callback)));
}

Routine cutsceneController::afterCut(OnTaskComplete callback) {
    // The camera point is set at once; the camera itself comes on from the next frame.
    co_await nextFrame();
    co_await waitUntil([] { return static_cast<bool>(timeController::instance); });
    if (timeController::instance) timeController::instance->pause();
    if (cam) cam->setActive(true);
    co_await waitSeconds(kHoldSeconds);
    if (timeController::instance) timeController::instance->resume();
    if (cam) cam->setActive(false);
    if (tempTrans) tempTrans->gameObject().setActive(false);
    // Counted before the callback: a callback that goes straight on to the next cutscene must
    // get the next one, not this one again.
    ++index;
    if (callback) callback();
}

void cutsceneController::reflect(Reflector<cutsceneController>& r) {
    r.field("cam", &cutsceneController::cam).field("levelsObjects", &cutsceneController::levelsObjects);
}

}  // namespace cf
