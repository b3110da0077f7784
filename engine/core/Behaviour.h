#pragma once
// A component with an enabled switch; game components derive from it.
#include "engine/core/Component.h"

namespace cf {

class Behaviour : public Component {
public:
    bool enabled() const { return enabledFlag(); }
    // Enabling on an active object runs onEnable (and start when due); disabling runs
    // onDisable. Routines keep running either way.
    void setEnabled(bool on) { setEnabledFlag(on); }
    bool isActiveAndEnabled() const;
};

}  // namespace cf
