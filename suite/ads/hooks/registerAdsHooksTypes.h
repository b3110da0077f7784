#pragma once
namespace cf::suite {
// Registers adsController with the type registry (scene files name it). Idempotent.
void registerAdsHooksTypes();
}  // namespace cf::suite
