/*
 * Keeps one navigation mesh in step with the scene and moves the agents on it. rebuild gathers the
 * colliders as boxes and gets a mesh from the bake folder or directly from the builder; mesh()
 * does this on first use after a scene load. From then on advance swaps in finished tiles, looks
 * for obstacles that have moved and queues new tile jobs for them, then steps the agents. Jobs
 * work on their own copy of the geometry and hand back tiles, so mesh_ itself is changed on the
 * calling thread and not by a worker.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <system_error>

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Paths.h"

namespace cf {
namespace {

// Spheres and capsules are replaced by the box that encloses them. Read from the right, the
// product scales the unit cube to full size, shifts it to the shape's centre, then rotates and
// moves it with the object.
glm::mat4 unitCubeToWorld(const Collider& c, const ColliderShape& s) {
    const Transform& t = c.transform();
    glm::vec3 half = s.halfExtents;
    if (s.kind == ColliderShape::Kind::Sphere) half = glm::vec3(s.radius);
    if (s.kind == ColliderShape::Kind::Capsule) {
        half = glm::vec3(s.radius);
        // The capsule's height is its full length along the axis: radius 0.5, height 2 and axis 1
        // give half extents of (0.5, 1, 0.5).
        half[s.axis] = s.height * 0.5f;
    }
    return glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation()) *
           glm::translate(glm::mat4(1.f), s.center) * glm::scale(glm::mat4(1.f), half * 2.f);
}

// Searches the object and then its parents, so one marker covers a whole subtree and the nearest
// one decides the area. The area is left untouched when none is found.
bool isWalkable(const GameObject& go, int& area) {
    for (const GameObject* g = &go; g; g = g->parentObject())
        if (const auto* w = g->getComponent<NavWalkable>()) {
            area = std::clamp(w->area, 0, NavGeometry::maxArea);
            return true;
        }
    return false;
}

}  // namespace

NavSystem& NavSystem::get() {
    Engine& engine = Engine::current();
    if (NavSystem* s = engine.system<NavSystem>()) return *s;
    return engine.addSystem(std::make_unique<NavSystem>());
}

// Unlike get, this does not create the system, and it copes with there being no engine.
NavSystem* NavSystem::find() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<NavSystem>() : nullptr;
}

void NavSystem::colliderBounds(const Collider& c, glm::vec3& lo, glm::vec3& hi) {
    const glm::mat4 m = unitCubeToWorld(c, c.shape());
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the sign on x, y and z: i = 5 gives the corner (+, -, +).
        // Corner 0 sets lo and hi, so their incoming values do not matter.
        const glm::vec4 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.f);
        const glm::vec3 p(m * local);
        lo = i ? glm::min(lo, p) : p;
        hi = i ? glm::max(hi, p) : p;
    }
}

// The scene's solid static colliders as triangles (walkable ground or blocking), optionally
// only those reaching into [lo, hi]. True when any of them is walkable.
bool NavSystem::gather(NavGeometry& geometry, const glm::vec3* lo, const glm::vec3* hi) const {
    bool anyWalkable = false;
    for (Collider* c : GameObject::findObjectsOfType<Collider>()) {
        if (!c->enabled() || c->isTrigger()) continue;
        // Bodies move without the mesh being told, so they are left out unless a NavMeshObstacle
        // on the object has their movement watched.
        if (c->attachedRigidbody() && !c->gameObject().getComponent<NavMeshObstacle>()) continue;
        if (lo && hi) {
            glm::vec3 a, b;
            colliderBounds(*c, a, b);
            // Height is not compared, because a tile is a column over its x and z range and needs
            // whatever stands in it.
            if (b.x < lo->x || a.x > hi->x || b.z < lo->z || a.z > hi->z) continue;
        }
        int area = 0;
        const bool walkable = isWalkable(c->gameObject(), area);
        anyWalkable |= walkable;
        geometry.addBox(unitCubeToWorld(*c, c->shape()), walkable ? area : NavGeometry::blocked);
    }
    return anyWalkable;
}

bool NavSystem::rebuild(std::string* error) {
    // Destroying a future from std::async waits for its job, so this can block until running
    // workers finish; their tiles are then discarded.
    pending_.clear();  // their tiles belong to the mesh being replaced
    for (const auto& o : obstacles_)
        if (o) o->carvedLo = o->carvedHi = std::nullopt;  // the new mesh sees them where they are
    NavGeometry geometry;
    const bool anyWalkable = gather(geometry, nullptr, nullptr);
    // Set even when the build fails, so that mesh() does not repeat a hopeless build at every
    // call. sceneLoaded clears it again.
    built_ = true;
    mesh_.reset();
    lastBake_.reset();
    std::string why;
    std::string stem;
    const std::filesystem::path dir = bakeFolder(stem);
    if (!anyWalkable) why = "no collider is marked walkable";
    else if (dir.empty()) mesh_ = NavMesh::build(geometry, settings, why);
    else {
        NavBakeResult result = NavBakeResult::Built;
        mesh_ = loadOrBakeNavMesh(geometry, settings, dir, stem, why, &result);
        lastBake_ = result;
    }
    // A scene with nothing marked walkable is an ordinary case and goes unlogged; the caller still
    // gets the reason through error.
    if (!mesh_ && anyWalkable) detail::logError("navigation: the mesh cannot be built: " + why);
    if (error) *error = why;
    return mesh_ != nullptr;
}

std::filesystem::path NavSystem::bakeFolder(std::string& stem) const {
    const Scene& scene = Engine::current().scenes().activeScene();
    // A scene made in code has no file to keep its mesh beside, unless a folder is named.
    if (!bakeDir && scene.path().empty()) return {};
    const std::filesystem::path dir = bakeDir ? *bakeDir : Paths::assetsDir() / "navcache";
    if (dir.empty()) return {};
    // A file named "Level 1.scene" gives the stem "Level 1", which the loop below turns into
    // "Level_1".
    stem = scene.path().empty() ? scene.name() : std::filesystem::path(scene.path()).stem().string();
    // The name only spreads meshes over files; the content key decides whether one fits.
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    if (stem.empty()) stem = "scene";
    return dir;
}

const NavMesh* NavSystem::mesh() {
    if (!built_) rebuild();
    return mesh_.get();
}

bool NavSystem::refreshArea(glm::vec3 lo, glm::vec3 hi) {
    if (!mesh_) return false;
    glm::vec3 regionLo = lo, regionHi = hi;
    // Widens the region to what the affected tiles cover. A tile is replaced whole, so it needs
    // the geometry in all of its range, not just what lies in [lo, hi]; the job still gets the
    // original box to choose the tiles by.
    NavMesh::regionOfTilesTouching(settings, mesh_->layout(), regionLo, regionHi);
    // What the tiles read is copied here, on the main thread; the worker owns its copy.
    NavGeometry geometry;
    gather(geometry, &regionLo, &regionHi);
    auto job = [geometry = std::move(geometry), s = settings, layout = mesh_->layout(), lo, hi] {
        Refresh r;
        r.ok = NavMesh::buildTilesTouching(geometry, s, layout, lo, hi, r.tiles, r.error);
        return r;
    };
    try {
        // The job is passed by copy, not moved, so it is still intact for the fallback below if no
        // thread can be started.
        pending_.push_back(std::async(std::launch::async, job));
    } catch (const std::system_error&) {
        // No worker thread to be had: build now, the tiles go in at the next step as usual.
        pending_.push_back(std::async(std::launch::deferred, job));
    }
    return true;
}

void NavSystem::applyFinishedRefreshes(bool wait) {
    // In the order they were asked for, so a later move of the same obstacle wins.
    std::size_t done = 0;
    for (; done < pending_.size(); ++done) {
        std::future<Refresh>& f = pending_[done];
        // A deferred job reports deferred, not timeout, so it gets past this test and get() runs
        // it here on the calling thread. The first job still running ends the loop, even if later
        // ones are done.
        if (!wait && f.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) break;
        Refresh r = f.get();
        std::string why = r.error;
        if (!r.ok || !mesh_ || !mesh_->replaceTiles(r.tiles, why))
            detail::logError("navigation: the tiles round a moved obstacle cannot be rebuilt: " + why);
    }
    // get() has emptied these futures and a second call on one would be an error, so the finished
    // front of the queue is removed.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
}

void NavSystem::finishRefreshes() { applyFinishedRefreshes(true); }

void NavSystem::watchObstacles() {
    for (const auto& ref : obstacles_) {
        NavMeshObstacle* o = ref.get();
        if (!o || !o->isActiveAndEnabled()) continue;
        glm::vec3 lo, hi;
        if (!o->bounds(lo, hi)) continue;
        if (!o->carvedLo) {  // the mesh was built with it where it is now
            o->carvedLo = lo;
            o->carvedHi = hi;
            continue;
        }
        // Comparing both corners catches turning and resizing as well as plain movement. A crate
        // pushed 0.3 along x drifts by 0.3 there, over the default threshold of 0.1.
        const glm::vec3 drift = glm::max(glm::abs(lo - *o->carvedLo), glm::abs(hi - *o->carvedHi));
        if (std::max({drift.x, drift.y, drift.z}) <= o->moveThreshold) continue;
        // The box spans the old and the new place, so ground the obstacle has left opens up again.
        // The stored corners change only once a refresh is queued; otherwise the drift would be
        // forgotten.
        if (refreshArea(glm::min(lo, *o->carvedLo), glm::max(hi, *o->carvedHi))) {
            o->carvedLo = lo;
            o->carvedHi = hi;
        }
    }
    obstacles_.erase(std::remove_if(obstacles_.begin(), obstacles_.end(), [](const Ref<NavMeshObstacle>& r) { return !r; }),
                     obstacles_.end());
}

void NavSystem::enroll(NavMeshAgent& a) { agents_.emplace_back(&a); }
void NavSystem::enroll(NavMeshObstacle& o) { obstacles_.emplace_back(&o); }

void NavSystem::sceneLoaded() {
    built_ = false;  // built on first use, so a scene without agents costs nothing
    // These tiles were built for the previous scene's layout, and the agents' paths below ran over
    // its mesh.
    pending_.clear();
    for (const auto& a : agents_)
        if (a) a->resetPath();
}

void NavSystem::advance(float dt) {
    if (!pending_.empty()) applyFinishedRefreshes(false);
    if (mesh_ && !obstacles_.empty()) watchObstacles();
    // An agent's step may enroll another agent and make the vector reallocate. Going by index up
    // to the starting count keeps the loop valid and leaves newcomers to the next frame.
    const size_t n = agents_.size();
    for (size_t i = 0; i < n; ++i) {
        NavMeshAgent* a = agents_[i].get();
        if (a && a->isActiveAndEnabled()) a->advance(dt);
    }
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Ref<NavMeshAgent>& r) { return !r; }),
                  agents_.end());
}

}  // namespace cf
