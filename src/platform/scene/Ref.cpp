#include "platform/scene/Ref.h"

#include "platform/scene/CloneContext.h"

namespace platform {

Object::Object() : lifetime_(std::make_shared<Lifetime>()) { lifetime_->target = this; }
Object::Object(const Object&) : Object() {}
Object::~Object() { lifetime_->target = nullptr; }

RefBase::RefBase(const RefBase& other) : lifetime_(other.lifetime_) { CloneContext::Track(this); }
RefBase::RefBase(RefBase&& other) noexcept : lifetime_(std::move(other.lifetime_)) { CloneContext::Track(this); }
RefBase& RefBase::operator=(const RefBase& other) {
    lifetime_ = other.lifetime_;
    CloneContext::Track(this);
    return *this;
}
RefBase& RefBase::operator=(RefBase&& other) noexcept {
    lifetime_ = std::move(other.lifetime_);
    CloneContext::Track(this);
    return *this;
}
RefBase::~RefBase() { CloneContext::Untrack(this); }

}  // namespace platform
