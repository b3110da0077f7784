/*
 * Turns the bar's fill into a fire strength, 1 at the reference fill, and scales the flames and
 * window glow by it each frame. The start method must record the scene's sizes and rates before
 * the first update, since every later value is worked out from those and not from the last
 * frame's.
 */
#include "game/actors/flamesFollowBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"

namespace cf {

void flamesFollowBar::reflect(Reflector<flamesFollowBar>& r) {
    r.field("bar", &flamesFollowBar::bar)
        .field("reference", &flamesFollowBar::reference)
        .field("smallest", &flamesFollowBar::smallest)
        .field("building", &flamesFollowBar::building)
        .field("windowGlow", &flamesFollowBar::windowGlow);
}

// Inactive systems are recorded too; ones added below this object later are not followed.
void flamesFollowBar::start() {
    for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>(true))
        flames_.push_back(Flame{Ref<ParticleSystem>(p), p->startSize, p->rate});
}

void flamesFollowBar::takeFronts() {
    glowing_ = building;
    fronts_.clear();
    if (!building) return;
    for (MeshRenderer* r : building->getComponentsInChildren<MeshRenderer>(true))
        for (MaterialRef& m : r->materials) {
            // Building fronts only: their pictures say where the glass is.
            if (!m || m->worldUv != 2) continue;
            // The loop variable is a reference, so the copy replaces the shared material in the
            // renderer's own slot.
            m = m->copy();
            fronts_.push_back(m);
        }
}

void flamesFollowBar::glow(float fire) {
    // Copies the fronts once per building and not each frame; a newly set building is picked up
    // here.
    if (glowing_ != building) takeFronts();
    const float heat = std::min(fire, 1.5f);
    for (const auto& m : fronts_) m->emission = Color(windowGlow.r * heat, windowGlow.g * heat, windowGlow.b * heat);
}

void flamesFollowBar::update() {
    if (!bar) return;  // no bar to follow: the flames keep what the scene gave them
    const float fire = std::clamp(bar->fillAmount() / std::max(reference, 1e-3f), 0.f, 2.f);
    glow(fire);
    // With smallest at 0.3, a strength of 0.5 gives 0.3 + 0.7 * 0.5 = 0.65 of the size. Both
    // branches meet at 1.
    const float size = fire < 1.f ? smallest + (1.f - smallest) * fire : fire;
    for (Flame& f : flames_) {
        ParticleSystem* p = f.system.get();
        if (!p) continue;
        if (fire <= 0.f) {
            if (p->isEmitting()) p->stop();
            continue;
        }
        p->startSize = f.size * size;
        p->rate = f.rate * fire;
        if (!p->isEmitting() && p->looping) p->play();
    }
}

}  // namespace cf
