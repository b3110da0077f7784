#pragma once
namespace cf::frontend {
// Registers the front end's components with the type registry (scene files name them) and hands
// the shared rate-us action its implementation. Idempotent.
void registerTypes();
}  // namespace cf::frontend
