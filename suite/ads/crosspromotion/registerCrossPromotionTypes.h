#pragma once
namespace cf::suite {
// Registers the cross-promotion components and their enumerations with the type registry.
// Idempotent.
void registerCrossPromotionTypes();
}  // namespace cf::suite
