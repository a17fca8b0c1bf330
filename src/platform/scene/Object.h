#pragma once

#include <memory>

namespace platform {

class Object;

/// The shared block behind every Ref: it points at its object until the object is destroyed.
struct Lifetime {
    Object* target = nullptr;
};

/// Base of everything that can be destroyed and referred to through Ref<T>: scene objects and
/// components. Copying an Object gives the copy a lifetime of its own. The lifetime block is
/// made when the first Ref to the object is, since most components of a ball are never referred
/// to and a block apiece would be an allocation apiece.
class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// The lifetime block Refs share (made on the first call); null target once destroyed.
    const std::shared_ptr<Lifetime>& LifetimeBlock() const;
    /// True when a lifetime block exists, that is when a Ref to this object was ever made.
    bool HasLifetimeBlock() const { return lifetime_ != nullptr; }
    /// True once Destroy has taken effect (the object is about to be freed).
    bool IsDestroyed() const { return destroyed_; }

protected:
    /// Makes every Ref to this object read null. Called when destruction takes effect.
    void MarkDestroyed();

private:
    mutable std::shared_ptr<Lifetime> lifetime_;
    bool destroyed_ = false;
};

}  // namespace platform
