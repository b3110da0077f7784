/*
 * Fills the TypeRegistry with the physics components and the PrimitiveType names, so that scene
 * text can refer to them by string. It has to run before a scene that uses those names is loaded.
 */
#include "engine/physics/registerPhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ContactLogger.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace cf::physics {

// The strings are what scene files contain, so changing one breaks the scenes that use it, even
// when the C++ class keeps its name.
void registerTypes() {
    TypeRegistry::add<Rigidbody>("Rigidbody");
    TypeRegistry::add<Collider>("Collider");
    TypeRegistry::add<BoxCollider>("BoxCollider");
    TypeRegistry::add<SphereCollider>("SphereCollider");
    TypeRegistry::add<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::add<MeshCollider>("MeshCollider");
    TypeRegistry::add<CharacterController>("CharacterController");
    TypeRegistry::add<ContactLogger>("ContactLogger");
    TypeRegistry::add<SimpleWalker>("SimpleWalker");
    // Maps the text of a field such as "primitive": "plane" to its enum value; "teapot", absent
    // here, makes the load throw a SceneError.
    TypeRegistry::addEnum<PrimitiveType>({{"cube", PrimitiveType::Cube},
                                          {"sphere", PrimitiveType::Sphere},
                                          {"capsule", PrimitiveType::Capsule},
                                          {"cylinder", PrimitiveType::Cylinder},
                                          {"plane", PrimitiveType::Plane}});
}

}  // namespace cf::physics
