#pragma once
// Diagnostic: prints the stored mode and the chosen level of modes 1 to 3, then seeds a fresh install.
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace cf {

class freshInstallSeeder : public Behaviour {
public:
    static void reflect(Reflector<freshInstallSeeder>& r);
    void start() override;
    void seedFreshInstall();
};

}  // namespace cf
