#pragma once

namespace cf::suite {

// Registers the ads manager and its configuration records for scene files. The enumerations
// they use are registered by registerPluginTypes().
void registerAdsTypes();

}  // namespace cf::suite
