#pragma once
// Makes the checkpoint run and the vehicle switch run known to scene files. Idempotent.
namespace cf::missions {

void registerRunTypes();

}  // namespace cf::missions
