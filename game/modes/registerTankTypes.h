#pragma once
// Makes the tank run's components known to scene files. Idempotent.
namespace cf::modes {

void registerTankTypes();

}  // namespace cf::modes
