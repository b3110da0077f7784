#pragma once
// Common base of GameObject and Component: a name and the slot that Refs observe.
#include <memory>
#include <string>

namespace cf {

class Object;

// Shared between an object and every Ref to it; cleared when the object dies so that
// Refs read empty instead of dangling.
struct ObjectSlot {
    Object* ptr = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A component shares the name of its game object.
    const std::string& name() const;
    void setName(std::string name);

    // True once destruction has been requested (the object goes at the end-of-frame sweep)
    // and for the short time a dying object still runs onDisable/onDestroy.
    bool isDestroyed() const { return destroyRequested_; }

    const std::shared_ptr<ObjectSlot>& slot() const { return slot_; }

protected:
    // Components point this at their game object so both report the same name.
    void shareNameWith(Object& owner) { nameOwner_ = &owner; }

private:
    friend class Engine;
    friend struct ObjectAccess;
    std::string name_;
    Object* nameOwner_ = this;
    std::shared_ptr<ObjectSlot> slot_;
    bool destroyRequested_ = false;
};

// Engine-internal access to the bookkeeping of Object.
struct ObjectAccess {
    static void markDestroyRequested(Object& o) { o.destroyRequested_ = true; }
    static void releaseSlot(Object& o) { o.slot_->ptr = nullptr; }
};

}  // namespace cf
