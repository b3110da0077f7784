/*
 * Shows one of two panels by number: 1 shows DRAG_O, 2 shows DRAG_O2, 0 hides both, and a number
 * outside that range leaves both as they are.
 */
#include "game/actors/dragPanelSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"

namespace cf {
namespace {

void show(const Ref<GameObject>& panel, bool on) {
    if (panel) panel->setActive(on);
}

}  // namespace

void dragPanelSwitch::OnGui1(int i) {
    if (i < 0 || i > 2) return;
    show(DRAG_O, i == 1);
    show(DRAG_O2, i == 2);
}

void dragPanelSwitch::reflect(Reflector<dragPanelSwitch>& r) {
    r.field("DRAG_O", &dragPanelSwitch::DRAG_O).field("DRAG_O2", &dragPanelSwitch::DRAG_O2).method("OnGui1", &dragPanelSwitch::OnGui1);
}

}  // namespace cf
