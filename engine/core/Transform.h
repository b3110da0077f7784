#pragma once
// Position, rotation and scale of an object and its place in the hierarchy.
//
// Conventions of the level content: left-handed, +Y up, +Z forward, +X right, angles in
// degrees, euler angles applied Z, then X, then Y. World values are cached and recomputed
// on demand after a change anywhere above.
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace cf {

class MovedTransforms;

namespace detail {
class Lifecycle;
class SceneBuilder;
}  // namespace detail

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    // The setters and the world pose's freshness check are here, where callers can take them
    // in: a frame makes hundreds of them, most on transforms already marked or already clean.
    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        markDirty();
    }
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat q) {
        localRotation_ = glm::normalize(q);
        markDirty();
    }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s);

    glm::vec3 position() const {
        updateWorld();
        return glm::vec3(world_[3]);
    }
    void setPosition(glm::vec3 p);
    glm::quat rotation() const {
        updateWorld();
        return worldRotation_;
    }
    void setRotation(glm::quat q);
    glm::vec3 eulerAngles() const;  // degrees, each in [0, 360)
    void setEulerAngles(glm::vec3 degrees);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(glm::vec3 p) const;
    glm::vec3 inverseTransformPoint(glm::vec3 p) const;
    glm::vec3 transformDirection(glm::vec3 d) const;
    glm::vec3 inverseTransformDirection(glm::vec3 d) const;

    void translate(glm::vec3 delta, bool worldSpace = false);
    void rotate(glm::vec3 eulerDeg, bool worldSpace = false);
    void lookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0, 1, 0});

    Transform* parent() const { return parent_; }
    // Moves this object under `p` (nullptr = scene root). Refuses, with an error line, to
    // make an object its own ancestor.
    void setParent(Transform* p, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* getChild(int index) const;  // nullptr (and an error line) when out of range
    // Direct child by name, or a path of names "a/b/c" below this transform.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;  // true for itself too
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    Transform& root();
    const std::vector<Transform*>& children() const { return children_; }

    // Bumps whenever the world transform of this object may have changed.
    uint64_t version() const {
        updateWorld();  // so that the next change bumps it again
        return version_;
    }
    // Bumps whenever any transform's version does: a reader that saw the same count before has
    // nothing to look at again. Counted on the main thread, where transforms change.
    static uint64_t changeCount() { return changes_.load(std::memory_order_relaxed); }
    // Bumps whenever any transform is put under another parent (or at the root).
    static uint64_t parentChangeCount() { return parentChanges_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class detail::Lifecycle;
    friend class detail::SceneBuilder;
    friend class MovedTransforms;
    void markDirty() {
        if (!dirty_) markMoved();
    }
    void markMoved();
    void updateWorld() const {
        if (dirty_) workOutWorld();
    }
    void workOutWorld() const;
    void attachTo(Transform* p, int index);

    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    static inline std::atomic<uint64_t> changes_{0};
    static inline uint64_t parentChanges_ = 0;

    // Who wants to hear that this one moved. While watched, a dirty transform is on its
    // watcher's list: it is put there when it turns dirty (or when the watch begins).
    mutable MovedTransforms* watcher_ = nullptr;
    mutable void* watcherTag_ = nullptr;
    mutable uint32_t watchCount_ = 0;
    mutable bool listed_ = false;
    mutable bool dirty_ = true;
    mutable uint64_t version_ = 1;
    mutable glm::mat4 world_{1.f};
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable uint64_t inverseVersion_ = 0;  // the version worldInverse_ was taken at
    mutable glm::mat4 worldInverse_{1.f};
};

namespace math {
// Rotation from euler degrees in the content's order (Z, then X, then Y) and back.
glm::quat fromEuler(glm::vec3 degrees);
glm::vec3 toEuler(glm::quat q);
// Rotation whose +Z looks along `forward` with +Y as close to `up` as possible.
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
}  // namespace math

}  // namespace cf
