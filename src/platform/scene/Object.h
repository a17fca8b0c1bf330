#pragma once

#include <cstddef>
#include <memory>
#include <new>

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

    /// Objects, components and their lifetime blocks live in BlockPool::Objects(): a scene is
    /// tens of thousands of them, made and freed in bulk. Sanitizer builds use the system
    /// allocator instead, so that a use after free is still caught.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* block, std::size_t bytes) noexcept;
    static void* operator new(std::size_t bytes, std::align_val_t alignment) {
        return ::operator new(bytes, alignment);
    }
    static void operator delete(void* block, std::align_val_t alignment) noexcept {
        ::operator delete(block, alignment);
    }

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
