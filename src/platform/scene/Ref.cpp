#include "platform/scene/Ref.h"

#include "platform/scene/CloneContext.h"

namespace platform {

Object::Object() = default;
Object::Object(const Object&) : Object() {}
Object::~Object() {
    if (lifetime_) lifetime_->target = nullptr;
}

const std::shared_ptr<Lifetime>& Object::LifetimeBlock() const {
    if (!lifetime_) {
        lifetime_ = std::make_shared<Lifetime>();
        lifetime_->target = destroyed_ ? nullptr : const_cast<Object*>(this);
    }
    return lifetime_;
}

void Object::MarkDestroyed() {
    destroyed_ = true;
    if (lifetime_) lifetime_->target = nullptr;
}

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
