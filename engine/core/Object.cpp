/*
 * Gives each object a slot that turns null on destruction, and resolves names through nameOwner_.
 */
#include "engine/core/Object.h"

namespace cf {

Object::Object() : slot_(std::make_shared<ObjectSlot>(ObjectSlot{this})) {}

Object::~Object() { slot_->ptr = nullptr; }

const std::string& Object::name() const { return nameOwner_->name_; }

void Object::setName(std::string name) { nameOwner_->name_ = std::move(name); }

}  // namespace cf
