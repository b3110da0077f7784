#pragma once
// Weak handle to an engine object. Reads empty once the object is destroyed, so "if the
// door still exists" is a plain null test and nothing ever dangles.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace cf {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) slot_ = static_cast<const Object*>(p)->slot();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : slot_(other.rawSlot()) {}

    T* get() const {
        if (!slot_ || !slot_->ptr) return nullptr;
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Object>) {
            return slot_->ptr;
        } else {
            // Refs only ever hold slots of objects of type T (construction is typed), so a
            // static cast is exact; dynamic_cast would cost on every access.
            return static_cast<T*>(slot_->ptr);
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void reset() { slot_.reset(); }

    const std::shared_ptr<ObjectSlot>& rawSlot() const { return slot_; }

private:
    std::shared_ptr<ObjectSlot> slot_;
};

}  // namespace cf

