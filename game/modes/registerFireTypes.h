#pragma once
// Makes the fire extinguisher game's components known to scene files. Idempotent.
namespace cf::modes {

void registerFireTypes();

}  // namespace cf::modes
