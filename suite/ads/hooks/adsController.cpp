/*
 * Keeps a single live adsController through a static Ref that the first awake() fills. That first
 * controller also starts the timer for next1() when next is set; later ones destroy their own
 * object.
 */
#include "suite/ads/hooks/adsController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "suite/plugins/TolmoLookup.h"

namespace cf {

Ref<adsController> adsController::instance_;

adsController* adsController::instance() {
    adsController* live = instance_.get();
    return live && !live->isDestroyed() ? live : nullptr;
}

void adsController::awake() {
    adsController* registered = instance();
    if (!registered) {
        instance_ = Ref<adsController>(this);
        registered = this;
        if (next) invoke("next1", 1.0f);
    } else if (registered != this) {
        GameObject::destroy(gameObject());
    }
    // Both branches reach this point, and it names the registered object, not the duplicate. The
    // call below acts on this controller's own canvas, so a duplicate leaves the first one's
    // overlay as it is.
    keepAcrossScenes(registered->gameObject());
    newGameActive(false);
}

void adsController::newGameActive(bool v) {
    if (newGameCanvas) newGameCanvas->setActive(v);
}

void adsController::next1() {
    if (Engine* engine = Engine::currentOrNull()) engine->scenes().loadScene(scene_number_mainMenu);
}

void adsController::reflect(Reflector<adsController>& r) {
    r.field("next", &adsController::next)
        .field("newGameCanvas", &adsController::newGameCanvas)
        .method<bool>("newGameActive", &adsController::newGameActive)
        .method("next1", &adsController::next1);
}

}  // namespace cf
