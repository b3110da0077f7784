/*
 * Hands out paths in awake, then in start makes one coloured copy of the material per colour and
 * gives each child a randomly drawn copy. makePaints has to run before paint, because the vehicles
 * take their material from colorMats. Vehicles that draw the same colour share one material
 * object, so a later change to it shows on all of them. Children are picked by position, so their
 * order decides who gets a path.
 */
#include "game/actors/randomColorsAndAssign.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/motion/PathFollower.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/effectsRandom.h"

namespace cf {
namespace {

// A child index past the end or a child without a PathFollower is passed over, so there may be
// fewer vehicles than the paths could take.
void follow(const Transform& vehicles, int child, GameObject& path, int waypoint) {
    if (child >= vehicles.childCount()) return;
    if (auto* follower = vehicles.children()[child]->gameObject().getComponent<PathFollower>())
        follower->setPath(&path, waypoint);
}

// The part may sit anywhere in the vehicle's model.
Transform* findPart(Transform& model, const std::string& partName) {
    // Depth first: a child's whole subtree is searched before its next sibling, and the first
    // match wins. The model's own name is not compared.
    for (Transform* child : model.children()) {
        if (child->gameObject().name() == partName) return child;
        if (Transform* deeper = findPart(*child, partName)) return deeper;
    }
    return nullptr;
}

}  // namespace

void randomColorsAndAssign::awake() { assignPaths(); }

void randomColorsAndAssign::assignPaths() {
    if (!waypointsParent) return;
    const Transform& paths = waypointsParent->transform();
    for (int i = 0; i < paths.childCount(); ++i) {
        GameObject& path = paths.children()[i]->gameObject();
        // With 2 paths, children 0 and 6 get path 0, children 1 and 7 get path 1, and child 2 gets
        // none. Up to six paths the two groups do not overlap.
        follow(transform(), i, path, 0);
        follow(transform(), i + kSecondVehicleOffset, path, kSecondVehicleWaypoint);
    }
}

void randomColorsAndAssign::start() {
    makePaints();
    // Without a material or colours there is nothing to draw an index from.
    if (colorMats.empty()) return;
    for (Transform* vehicle : transform().children())
        paint(vehicle->gameObject(), colorMats[effects::randomIndex(static_cast<int>(colorMats.size()))]);
}

void randomColorsAndAssign::makePaints() {
    colorMats.clear();
    if (!matToSearch) {
        Log::error("randomColorsAndAssign on '" + name() + "': no material to colour");
        return;
    }
    // With arraySize 5 and 3 colours, count is 3 and an error is logged; with arraySize 2 the
    // third colour is left out silently.
    const int count = std::min(arraySize, static_cast<int>(arrayColors.size()));
    if (count < arraySize)
        Log::error("randomColorsAndAssign on '" + name() + "': " + std::to_string(arraySize) + " colours wanted, " +
                   std::to_string(arrayColors.size()) + " given");
    for (int i = 0; i < count; ++i) {
        MaterialRef m = matToSearch->copy();
        m->color = arrayColors[i];
        colorMats.push_back(std::move(m));
    }
}

void randomColorsAndAssign::paint(GameObject& vehicle, const MaterialRef& m) {
    if (vehicle.transform().childCount() == 0) return;
    // Only the first child is searched for parts; anything beside it keeps its materials.
    Transform& model = *vehicle.transform().children().front();
    // Names and slots pair up by position, and the surplus of the longer list is ignored.
    const size_t parts = std::min(rNames.size(), rMatIndex.size());
    for (size_t j = 0; j < parts; ++j) {
        Transform* part = findPart(model, rNames[j]);
        if (!part) continue;
        auto* renderer = part->gameObject().getComponent<MeshRenderer>();
        // A negative slot switches its entry off.
        if (!renderer || rMatIndex[j] < 0) continue;
        renderer->setMaterial(rMatIndex[j], m);
    }
}

void randomColorsAndAssign::reflect(Reflector<randomColorsAndAssign>& r) {
    r.field("arraySize", &randomColorsAndAssign::arraySize)
        .field("arrayColors", &randomColorsAndAssign::arrayColors)
        .field("matToSearch", &randomColorsAndAssign::matToSearch)
        .field("rNames", &randomColorsAndAssign::rNames)
        .field("rMatIndex", &randomColorsAndAssign::rMatIndex)
        .field("waypointsParent", &randomColorsAndAssign::waypointsParent);
}

}  // namespace cf
