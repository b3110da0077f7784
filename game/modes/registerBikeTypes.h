#pragma once

namespace cf::modes {

// Names the bike levels' components for scene files.
void registerBikeTypes();

}  // namespace cf::modes
