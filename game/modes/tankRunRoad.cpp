/*
 * Moves the road at a steady speed and recycles its segments in a ring. awake() publishes flow()
 * through the mission links, start() fills patches and triggers_1 from the child segments, and
 * flow() uses the index of the entered trigger in one list to pick segments from the other. The
 * two lists must therefore stay equal in length and order.
 */
#include "game/modes/tankRunRoad.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "game/missions/missionLinks.h"

namespace cf {

void tankRunRoad::awake() {
    instance = this;
    missionLinks::tankRun().flow = [self = Ref<tankRunRoad>(this)](Transform& t) {
        if (self) self->flow(t);
    };
}

void tankRunRoad::onDestroy() {
    // Only the current instance clears the link, so a road destroyed after another has taken over
    // does not cut off its successor.
    if (instance.get() == this) {
        instance = nullptr;
        missionLinks::tankRun().flow = nullptr;
    }
}

void tankRunRoad::start() {
    forward = forward_b ? 1 : -1;
    Transform& root = transform();
    patches.clear();
    triggers_1.clear();
    for (int i = 0; i < root.childCount(); ++i) {
        Transform& segment = *root.getChild(i);
        patches.emplace_back(&segment.gameObject());
        if (segment.childCount() <= kTriggerChild) {
            Log::error("tankt_env_move: road segment '" + segment.name() + "' has " +
                       std::to_string(segment.childCount()) + " children; its trigger is child " +
                       std::to_string(kTriggerChild));
            // The empty entry keeps later triggers at the same index as their segments; flow()
            // skips it.
            triggers_1.emplace_back();
            continue;
        }
        triggers_1.emplace_back(segment.getChild(kTriggerChild));
    }
    if (patches.size() < 3) Log::error("tankt_env_move: the road ring needs at least three segments");
}

void tankRunRoad::update() { transform().translate(vect * (speed * static_cast<float>(forward) * Time::deltaTime())); }

void tankRunRoad::flow(Transform& trigger) {
    const int n = static_cast<int>(triggers_1.size());
    int entered = -1;
    for (int i = 0; i < n; ++i) {
        Transform* t = triggers_1[static_cast<std::size_t>(i)].get();
        if (t == nullptr) continue;
        const bool isThis = t == &trigger;
        if (isThis) entered = i;
        // The entered trigger goes off and the others come back on, so a segment is not reported
        // again until another call re-arms it.
        t->gameObject().setActive(!isThis);
    }
    // A volume that is not one of ours only re-arms the triggers; the road stays put.
    if (entered < 0) return;
    index_tr = entered;
    // The ring wraps at both ends: with three segments, entering 0 picks 2 as the one behind and 1
    // as the one ahead.
    index_tr_previous = index_tr == 0 ? n - 1 : index_tr - 1;
    index_tr_next = index_tr == n - 1 ? 0 : index_tr + 1;
    GameObject* behind = patches[static_cast<std::size_t>(index_tr_previous)].get();
    GameObject* ahead = patches[static_cast<std::size_t>(index_tr_next)].get();
    if (behind == nullptr || ahead == nullptr || ahead->transform().childCount() <= kAnchorChild) return;
    behind->transform().setPosition(ahead->transform().getChild(kAnchorChild)->position());
}

void tankRunRoad::reflect(Reflector<tankRunRoad>& r) {
    r.field("forward_b", &tankRunRoad::forward_b)
        .field("speed", &tankRunRoad::speed)
        .field("vect", &tankRunRoad::vect)
        .field("patches", &tankRunRoad::patches)
        .field("triggers_1", &tankRunRoad::triggers_1)
        .field("index_tr", &tankRunRoad::index_tr)
        .field("index_tr_previous", &tankRunRoad::index_tr_previous)
        .field("index_tr_next", &tankRunRoad::index_tr_next);
}

}  // namespace cf
