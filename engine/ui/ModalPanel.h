#pragma once
// Marks a dialog: while it is shown, a press anywhere on the screen goes to the dialog or to
// what is drawn in front of it, never to the screen behind, even outside the dialog's box. The
// frontmost shown dialog wins when several are stacked.

#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class ModalPanel : public Behaviour {
public:
    static void reflect(Reflector<ModalPanel>& r);
};

}  // namespace cf
