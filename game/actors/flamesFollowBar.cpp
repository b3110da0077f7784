#include "game/actors/flamesFollowBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/ui/Image.h"

namespace cf {

void flamesFollowBar::reflect(Reflector<flamesFollowBar>& r) {
    r.field("bar", &flamesFollowBar::bar)
        .field("reference", &flamesFollowBar::reference)
        .field("smallest", &flamesFollowBar::smallest);
}

void flamesFollowBar::start() {
    for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>(true))
        flames_.push_back(Flame{Ref<ParticleSystem>(p), p->startSize, p->rate});
}

void flamesFollowBar::update() {
    if (!bar) return;  // no bar to follow: the flames keep what the scene gave them
    const float fire = std::clamp(bar->fillAmount() / std::max(reference, 1e-3f), 0.f, 2.f);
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
