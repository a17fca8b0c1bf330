#pragma once

#include <memory>

namespace platform {

class Object;

/// The shared block behind every Ref: it points at its object until the object is destroyed.
struct Lifetime {
    Object* target = nullptr;
};

/// Base of everything that can be destroyed and referred to through Ref<T>: scene objects and
/// components. Copying an Object gives the copy a lifetime of its own.
class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// The lifetime block Refs share; null target once destroyed.
    const std::shared_ptr<Lifetime>& LifetimeBlock() const { return lifetime_; }
    /// True once Destroy has taken effect (the object is about to be freed).
    bool IsDestroyed() const { return lifetime_->target == nullptr; }

protected:
    /// Makes every Ref to this object read null. Called when destruction takes effect.
    void MarkDestroyed() { lifetime_->target = nullptr; }

private:
    std::shared_ptr<Lifetime> lifetime_;
};

}  // namespace platform
