#pragma once
// The transforms of a chosen set that moved since their watcher last looked. A system that
// mirrors many objects (the physics world's colliders) visits what moved instead of asking
// every object whether it did, which costs a walk over all of them whenever anything moves.
#include <vector>

namespace cf {

class Transform;

class MovedTransforms {
public:
    MovedTransforms() = default;
    ~MovedTransforms();
    MovedTransforms(const MovedTransforms&) = delete;
    MovedTransforms& operator=(const MovedTransforms&) = delete;

    // Counted: a transform watched twice (two colliders on one object) is watched until it is
    // unwatched twice. A transform has one watcher at a time; another's watch is refused.
    bool watch(const Transform& t);
    void unwatch(const Transform& t);
    // Moves the transforms that changed since the last call into `out` (cleared first), each
    // once and with its world pose brought up to date, and starts a fresh list. A transform that
    // moves again afterwards is listed again.
    void take(std::vector<const Transform*>& out);
    bool empty() const { return moved_.empty(); }
    // One pointer the watcher keeps on each transform it watches (what it mirrors the transform
    // with), so that a moved transform leads straight to it. Null until set, and again once the
    // watch ends; a transform watched by another watcher has none here.
    void setTag(const Transform& t, void* tag);
    void* tagOf(const Transform& t) const;

private:
    friend class Transform;
    void listed(const Transform& t) { moved_.push_back(&t); }
    void forget(const Transform& t);

    std::vector<const Transform*> moved_;
};

}  // namespace cf
