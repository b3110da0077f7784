/*
 * Ties a level's dialogue banner to gameplay and to the controls, and plays task effects. awake
 * publishes the component and a banner link; showDial records the request in xOnce and starts a
 * coroutine that waits for gameplay before it activates the bar. From that request on, hideFB lets
 * the link switch the bar. The task-effect calls share one indexed method, which plays the sound
 * even when no effect is found.
 */
#include "game/missions/missionFeedback.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/play/levelLinks.h"
#include "game/play/soundManager.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"

namespace cf {

void missionFeedback::awake() {
    instance = this;
    // The panel controller hides and shows the banner with the controls through this link.
    Ref<missionFeedback> self(this);
    // The link holds a Ref and tests it on each call, so a call that arrives after this component
    // is gone does nothing.
    levelLinks::banner() = bannerLink{[self](bool on) {
        if (self) self->hideFB(on);
    }};
}

void missionFeedback::onDestroy() {
    // A component that is no longer the current instance must leave the link alone, since it then
    // belongs to the one that replaced it.
    if (instance.get() == this) levelLinks::banner().reset();
}

void missionFeedback::showDial(int delaySec) {
    xOnce = true;
    startCoroutine(bannerRoutine(delaySec));
}

Routine missionFeedback::bannerRoutine(int delaySec) {
    co_await waitSeconds(0.01f);
    co_await waitUntil([] { return gameGlobals::GAMEPLAY_STARTED; });
    const int level = playerProgress::getCurrentLevel(1);
    // Levels count from 1 and children from 0, so the last level with a dialogue equals the child
    // count: with two children, level 2 passes and level 3 ends here, before the text or bar is
    // touched.
    if (!parentSimpleDialouges || level < 1 || level > parentSimpleDialouges->childCount()) co_return;
    // The line itself is empty: what the banner says is its scene content.
    if (barUI) barUI->setText("");
    if (bar) bar->setActive(true);
    // The string must match the name registered in reflect. The delayed call adds one to dIndex
    // and leaves the bar as it is.
    invoke("HideBar", static_cast<float>(delaySec));
}

void missionFeedback::hideFB(bool v) {
    if (xOnce && bar) bar->setActive(v);
}

void missionFeedback::playTaskComplete(glm::vec3 worldPos) { playTaskCompleteByIndex(worldPos, 0); }

void missionFeedback::playTaskCompleteSmall(glm::vec3 worldPos) { playTaskCompleteByIndex(worldPos, 1); }

void missionFeedback::playTaskCompleteByIndex(glm::vec3 worldPos, int indexT) {
    // The negative test comes before the cast, because -1 as a size_t would be a huge number. An
    // unset slot is treated like a missing index.
    if (indexT < 0 || static_cast<std::size_t>(indexT) >= taskParticles.size() ||
        !taskParticles[static_cast<std::size_t>(indexT)]) {
        Log::error("moduleAfterEffects: no task effect " + std::to_string(indexT) + " (" +
                   std::to_string(taskParticles.size()) + " are set)");
    } else {
        tempP = taskParticles[static_cast<std::size_t>(indexT)];
        tempP->transform().setPosition(worldPos);
        if (auto* ps = tempP->getComponentInChildren<ParticleSystem>()) ps->play();
    }
    if (SM) SM->playTaskCompSound();
}

int missionFeedback::getIndex(const std::vector<Ref<GameObject>>& arr) {
    // Without this, an empty list would ask for the range 0 to -1. The 0 returned is no valid
    // index into an empty list, so a caller must check for that case itself.
    if (arr.empty()) return 0;
    return Random::between(0, static_cast<int>(arr.size()) - 1);
}

void missionFeedback::reflect(Reflector<missionFeedback>& r) {
    r.field("SM", &missionFeedback::SM)
        .field("taskParticles", &missionFeedback::taskParticles)
        .field("bar", &missionFeedback::bar)
        .field("barUI", &missionFeedback::barUI)
        .field("parentSimpleDialouges", &missionFeedback::parentSimpleDialouges)
        .method("showDial", &missionFeedback::showDial)
        .method("hideFB", &missionFeedback::hideFB)
        .method("HideBar", &missionFeedback::HideBar);
}

}  // namespace cf
