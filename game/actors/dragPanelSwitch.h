#pragma once
// Switches between two drag panels from screen buttons: none, the first or the second.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;

class dragPanelSwitch : public Behaviour {
public:
    Ref<GameObject> DRAG_O;
    Ref<GameObject> DRAG_O2;

    void OnGui1(int i);

    static void reflect(Reflector<dragPanelSwitch>& r);
};

}  // namespace cf
