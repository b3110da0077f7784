#pragma once

namespace cf::suite {

// Registers the component types of the suite's root, log gate and analytics manager, and the
// scene-file names of the façade's enumerations ("BRISOMAR_DOT_COM", "ADMOB", ...). Idempotent.
void registerPluginTypes();

}  // namespace cf::suite
