/*
 * Holds each object's local pose as the source of truth and derives the world pose from it only
 * when someone asks. A setter marks the transform and its descendants dirty, raises their versions
 * and tells any watcher; the next world read cleans the chain from the topmost dirty ancestor
 * down. World-space setters convert their value into the parent's space and go through the local
 * setters, so there is one path for marking. Parent and child links are plain pointers kept in
 * step on both sides, with parentless objects listed as roots of their scene.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <climits>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MovedTransforms.h"
#include "engine/core/Scene.h"

namespace cf {

Transform::Transform() = default;

// Safe in any order of destruction: children forget a parent that goes first, and a child
// that goes first leaves its parent's list.
Transform::~Transform() {
    // The watcher's list refers to this object while listed_ is set, so the entry has to go before
    // the object does.
    if (watcher_ && listed_) watcher_->forget(*this);
    for (Transform* c : children_) c->parent_ = nullptr;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void Transform::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    markDirty();
}

// Invariant: a dirty transform has only dirty descendants (a transform is cleaned only
// after its parent), so marking can stop at the first one already dirty.
void Transform::markMoved() {
    // Reached from markDirty only on the turn from clean to dirty, so several changes without a
    // world read between them count once: at version 5, two setLocalPosition calls give 6, not 7.
    dirty_ = true;
    ++version_;
    // Transforms change on the main thread only: a plain load and store, no locked increment.
    changes_.store(changes_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // listed_ keeps a transform that is still on the list from being reported twice.
    if (watcher_ && !listed_) {
        listed_ = true;
        watcher_->listed(*this);
    }
    for (Transform* c : children_) c->markDirty();
}

void Transform::workOutWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.f), localScale_);
    if (parent_) {
        // The parent is brought up to date first, which both supplies a current matrix and keeps
        // the rule that a clean transform has no dirty ancestor.
        parent_->updateWorld();
        world_ = parent_->world_ * local;
        // Rotation is carried beside the matrix because the matrix also holds scale; normalizing
        // stops rounding errors from building up along deep chains.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::setPosition(glm::vec3 p) {
    // Needs an invertible parent matrix, so no ancestor may have a zero scale on an axis.
    setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f)) : p);
}

void Transform::setRotation(glm::quat q) {
    // Under a parent turned 90 degrees about Y, a world rotation of 120 about Y is stored as a
    // local 30.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Angles are worked back from the quaternion, so they may differ from those set while meaning the
// same rotation: an x of -30 reads back as 330.
glm::vec3 Transform::eulerAngles() const { return math::toEuler(rotation()); }
void Transform::setEulerAngles(glm::vec3 degrees) { setRotation(math::fromEuler(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return math::toEuler(localRotation_); }
void Transform::setLocalEulerAngles(glm::vec3 degrees) { setLocalRotation(math::fromEuler(degrees)); }

// A per-axis product up the chain that takes no account of rotation, so it is not an exact measure
// when a turned child sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::mat4 Transform::localToWorldMatrix() const {
    updateWorld();
    return world_;
}
// Kept until the world matrix changes: children placed in world space one after another under
// a parent that stays put (a crowd under its group, a car's parts) ask for it each time.
glm::mat4 Transform::worldToLocalMatrix() const {
    // Must come before the version test: an inverse taken from an outdated world_ would be stamped
    // with the current version and kept.
    updateWorld();
    if (inverseVersion_ != version_) {
        worldInverse_ = glm::inverse(world_);
        inverseVersion_ = version_;
    }
    return worldInverse_;
}

glm::vec3 Transform::transformPoint(glm::vec3 p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f)); }
glm::vec3 Transform::inverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.f));
}
// Directions turn with the object but ignore its scale.
glm::vec3 Transform::transformDirection(glm::vec3 d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

void Transform::translate(glm::vec3 delta, bool worldSpace) {
    // A local delta is turned but not scaled: (0, 0, 1) on an object facing +X moves it one unit
    // along world X, whatever its scale.
    setPosition(position() + (worldSpace ? delta : transformDirection(delta)));
}

void Transform::rotate(glm::vec3 eulerDeg, bool worldSpace) {
    const glm::quat r = math::fromEuler(eulerDeg);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace) setRotation(r * rotation());
    else setLocalRotation(localRotation_ * r);
}

void Transform::lookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    const glm::vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction. lookRotation would answer with the
    // identity, so returning here keeps the current rotation.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(math::lookRotation(dir, worldUp));
}

// --- hierarchy -------------------------------------------------------------------------

void Transform::attachTo(Transform* p, int index) {
    // Relinks without any checks and leaves the local pose as it is; setParent rules out cycles
    // beforehand. The old list is left first, while go.scene_ still names the scene that holds the
    // object.
    GameObject& go = gameObject();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        go.scene_->removeRoot(go);
    }
    if (p && p->gameObject().scene_ != go.scene_) Scene::moveTree(go, *p->gameObject().scene_);
    parent_ = p;
    ++parentChanges_;
    if (p) {
        auto& siblings = p->children_;
        // With three children, index 1 makes this the second child, while -1 or 3 puts it last.
        if (index < 0 || static_cast<size_t>(index) >= siblings.size()) siblings.push_back(this);
        else siblings.insert(siblings.begin() + index, this);
    } else {
        go.scene_->addRoot(go, index);
    }
    dirty_ = false;  // force the mark to run through the subtree
    markDirty();
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // isChildOf is true for the object itself, so this also refuses p == this.
    if (p && p->isChildOf(*this)) {
        detail::logError("Cannot put '" + name() + "' under '" + p->name() + "': it would become its own ancestor");
        return;
    }
    // Read before attachTo, because afterwards the same calls would answer relative to the new
    // parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    attachTo(p, -1);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // A world scale of 2 under a parent scale of 4 becomes a local 0.5. An axis where the
        // parent's scale is zero cannot be divided and keeps its local value.
        const glm::vec3 parentScale = p ? p->lossyScale() : glm::vec3(1.f);
        glm::vec3 s = localScale_;
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.f) s[i] = worldScale[i] / parentScale[i];
        setLocalScale(s);
    }
    Engine::current().lifecycle().refreshActivation(gameObject());
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) {
        detail::logError("Child index " + std::to_string(index) + " is out of range for '" + name() + "' (" +
                         std::to_string(childCount()) + " children)");
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

// Walks down one name at a time, taking the first match in child order. "car/door" looks for "car"
// here, then "door" under it. Empty parts are skipped, so "/car//door/" finds the same object.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        at = next;
    }
    // Still being at the start means the path held no names, which counts as not found.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (parent_) {
        const auto& s = parent_->children_;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    return std::max(0, gameObject().scene().rootIndex(gameObject()));
}

void Transform::setSiblingIndex(int index) {
    // Serves both child lists and scene roots. The index applies after the item is taken out: in
    // A, B, C, moving A to 1 gives B, A, C. Clamping lets INT_MAX mean last and a negative index
    // mean first. No dirty mark is needed, as order does not affect the pose.
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        const size_t at = std::clamp<long long>(index, 0, static_cast<long long>(list.size()));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (parent_) move(parent_->children_, this);
    else move(gameObject().scene_->roots_, &gameObject());
}

void Transform::setAsLastSibling() { setSiblingIndex(INT_MAX); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace cf
