#pragma once
// Makes the fire-engine missions' scene controller, level scripts and contact components known to
// scene files by their type names. Idempotent.
namespace cf::missions {

void registerFireEngineMissionTypes();

}  // namespace cf::missions
