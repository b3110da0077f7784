#include "engine/core/MovedTransforms.h"

#include <algorithm>

#include "engine/core/CoreLog.h"
#include "engine/core/Transform.h"

namespace cf {

// A watcher that goes first leaves nothing behind that points at it: the transforms still on
// its list forget it; those off the list are its owner's to unwatch (the physics world does).
MovedTransforms::~MovedTransforms() {
    for (const Transform* t : moved_) {
        t->listed_ = false;
        t->watcher_ = nullptr;
        t->watchCount_ = 0;
        t->watcherTag_ = nullptr;
    }
}

bool MovedTransforms::watch(const Transform& t) {
    if (t.watcher_ && t.watcher_ != this) {
        detail::logError("'" + t.name() + "' is already watched by another world");
        return false;
    }
    t.watcher_ = this;
    ++t.watchCount_;
    if (t.dirty_ && !t.listed_) {
        t.listed_ = true;
        listed(t);
    }
    return true;
}

void MovedTransforms::unwatch(const Transform& t) {
    if (t.watcher_ != this || t.watchCount_ == 0) return;
    if (--t.watchCount_ > 0) return;
    if (t.listed_) forget(t);
    t.watcher_ = nullptr;
    t.watcherTag_ = nullptr;
}

void MovedTransforms::setTag(const Transform& t, void* tag) {
    if (t.watcher_ == this) t.watcherTag_ = tag;
}

void* MovedTransforms::tagOf(const Transform& t) const { return t.watcher_ == this ? t.watcherTag_ : nullptr; }

void MovedTransforms::forget(const Transform& t) {
    const auto it = std::find(moved_.begin(), moved_.end(), &t);
    if (it != moved_.end()) moved_.erase(it);
    t.listed_ = false;
}

void MovedTransforms::take(std::vector<const Transform*>& out) {
    out.clear();
    out.swap(moved_);
    for (const Transform* t : out) {
        t->listed_ = false;
        t->updateWorld();  // clean again, so that its next move lists it again
    }
}

}  // namespace cf
