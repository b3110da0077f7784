#pragma once
// Makes the avatars, the vehicle hand-over, the level set-up components and the follow cameras
// known to scene files by their type names.
namespace cf {

void registerActorTypes();

}  // namespace cf
