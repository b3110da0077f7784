/*
 * Runs one pass over the object hierarchy below its own object, chosen by a single mode field. The
 * default mode acts in awake and turns colliders into triggers, while the other four modes wait
 * for start and act there. The passes that add or delete colliders look for objects with a mesh
 * renderer, so a collider on an object without one is left alone by them. Adding can fail for a
 * mesh with no solid shape, and such an object is handed to setAside. Every pass run from start
 * ends with a log line giving its totals.
 */
#include "game/actors/modelColliderTool.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace cf {
namespace {

constexpr const char* kSetAside = "ziddi";

// An empty result means that no collider can be built, and setColliders takes it as the signal to
// set the object aside.
std::optional<PrimitiveType> colliderShapeOf(PrimitiveMesh mesh) {
    switch (mesh) {
    case PrimitiveMesh::Cube: return PrimitiveType::Cube;
    case PrimitiveMesh::Sphere: return PrimitiveType::Sphere;
    case PrimitiveMesh::Capsule: return PrimitiveType::Capsule;
    case PrimitiveMesh::Cylinder: return PrimitiveType::Cylinder;
    case PrimitiveMesh::Plane: return PrimitiveType::Plane;
    case PrimitiveMesh::Quad: return std::nullopt;  // a one-sided card has no solid shape
    }
    // Reached only by a value outside the listed enumerators, which is then treated like a mesh
    // without a shape.
    return std::nullopt;
}

// Counts the given transform as well as everything below it: a root with two children, one of
// which has a child of its own, gives 1 + 1 + 2 = 4.
int countTransforms(const Transform& t) {
    int n = 1;
    for (const Transform* child : t.children()) n += countTransforms(*child);
    return n;
}

}  // namespace

void modelColliderTool::awake() {
    // The default mode does its work here, so start has an empty case for it.
    if (whatDoYouWantToDo == types_::def) makeTriggers();
}

void modelColliderTool::start() {
    switch (whatDoYouWantToDo) {
    case types_::def: break;
    case types_::setColliders: setColliders(); break;
    case types_::testTraverser: testTraverser(); break;
    case types_::deleteColliders: deleteColliders(); break;
    case types_::deleteColliders_meshCols: deleteMeshColliders(); break;
    }
}

void modelColliderTool::makeTriggers() {
    for (Collider* c : gameObject().getComponentsInChildren<Collider>()) {
        c->setIsTrigger(true);
        if (auto* body = c->gameObject().getComponent<Rigidbody>()) GameObject::destroy(*body);
    }
}

void modelColliderTool::setColliders() {
    int count = 0;
    // Collected first: setting an object aside changes the hierarchy being walked.
    const std::vector<MeshRenderer*> renderers = gameObject().getComponentsInChildren<MeshRenderer>();
    for (MeshRenderer* renderer : renderers) {
        GameObject& go = renderer->gameObject();
        // A collider of any kind is enough to skip the object, so a second run adds nothing to
        // objects that got one in the first.
        if (go.getComponent<Collider>()) continue;
        // Counted before the shape is known, so the total includes objects that are set aside.
        // With ten renderers, four of them already with colliders and one bare quad, the log says
        // 6 while 5 colliders are added.
        ++count;
        const std::optional<PrimitiveType> shape = colliderShapeOf(renderer->mesh);
        if (!shape) {
            setAside(go, "its " + std::string(primitiveName(renderer->mesh)) + " mesh makes no collider");
            continue;
        }
        go.addComponent<MeshCollider>()->setPrimitive(*shape);
    }
    Log::info("traverseALL: " + std::to_string(count) + " mesh renderers without a collider");
}

void modelColliderTool::testTraverser() {
    Log::info("traverseALL: " + std::to_string(transform().childCount()) + " children, " +
              std::to_string(gameObject().getComponentsInChildren<MeshRenderer>().size()) + " mesh renderers, " +
              std::to_string(countTransforms(transform())) + " transforms");
}

void modelColliderTool::deleteColliders() {
    int count = 0;
    // The range is evaluated once, before the first deletion, so the loop walks a finished list.
    for (MeshRenderer* renderer : gameObject().getComponentsInChildren<MeshRenderer>()) {
        if (auto* c = renderer->gameObject().getComponent<Collider>()) {
            GameObject::destroy(*c);
            ++count;
        }
    }
    Log::info("traverseALL: " + std::to_string(count) + " colliders deleted");
}

void modelColliderTool::deleteMeshColliders() {
    int count = 0;
    for (MeshRenderer* renderer : gameObject().getComponentsInChildren<MeshRenderer>()) {
        // Asks for the mesh kind only, so a box or other collider on the same object survives this
        // mode.
        if (auto* c = renderer->gameObject().getComponent<MeshCollider>()) {
            GameObject::destroy(*c);
            ++count;
        }
    }
    Log::info("traverseALL: " + std::to_string(count) + " mesh colliders deleted");
}

void modelColliderTool::setAside(GameObject& go, const std::string& why) {
    // Looked up under the tool's own transform on each call. Without it the object stays where it
    // is and only the log tells of it.
    Transform* aside = transform().find(kSetAside);
    if (!aside) {
        Log::error("traverseALL: '" + go.name() + "' " + why + ", and there is no '" + kSetAside + "' to set it aside");
        return;
    }
    Log::error("traverseALL: '" + go.name() + "' " + why + "; moved under '" + kSetAside + "'");
    go.transform().setParent(aside);
}

void modelColliderTool::reflect(Reflector<modelColliderTool>& r) { r.field("whatDoYouWantToDo", &modelColliderTool::whatDoYouWantToDo); }

}  // namespace cf
