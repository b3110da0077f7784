#pragma once

namespace cf::physics {
// Names the physics components for scene files: "Rigidbody", "Collider" (abstract),
// "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "CharacterController",
// and the names of PrimitiveType ("cube", "sphere", "capsule", "cylinder", "plane").
void registerTypes();
}  // namespace cf::physics
