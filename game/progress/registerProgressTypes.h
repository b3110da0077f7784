#pragma once
// Makes the progress components known to scene files by their type names.
namespace cf {

void registerProgressTypes();

}  // namespace cf
