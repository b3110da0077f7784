/*
 * Shows at most one of two panels by number: 1 turns on DRAG_O, 2 turns on DRAG_O2, 0 hides both,
 * and other numbers change nothing.
 */
#include "game/actors/GUI_EXAMPLE.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"

namespace cf {
namespace {

void show(const Ref<GameObject>& panel, bool on) {
    if (panel) panel->setActive(on);
}

}  // namespace

void GUI_EXAMPLE::OnGui1(int i) {
    if (i < 0 || i > 2) return;
    show(DRAG_O, i == 1);
    show(DRAG_O2, i == 2);
}

void GUI_EXAMPLE::reflect(Reflector<GUI_EXAMPLE>& r) {
    r.field("DRAG_O", &GUI_EXAMPLE::DRAG_O).field("DRAG_O2", &GUI_EXAMPLE::DRAG_O2).method("OnGui1", &GUI_EXAMPLE::OnGui1);
}

}  // namespace cf
