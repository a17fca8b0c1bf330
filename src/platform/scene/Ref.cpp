/*
 * Makes references to scene objects read as null once their target is gone. An object creates one
 * shared Lifetime block on the first request, references share that block rather than the object
 * itself, and the object clears the block's target when it is destroyed. Objects and these blocks
 * take their memory from the same source, and references report to CloneContext when copied, moved
 * or assigned.
 */
#include "platform/scene/Ref.h"

#include "platform/core/BlockPool.h"
#include "platform/scene/internal/CloneContext.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer builds bypass the pool, because a sanitizer can't see the end of an object's life when
// its block is merely reused.
#define VELLIX_SYSTEM_ALLOCATOR_FOR_OBJECTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELLIX_SYSTEM_ALLOCATOR_FOR_OBJECTS 1
#endif
#endif

namespace platform {

namespace {

void* ObjectMemory(std::size_t bytes) {
#ifdef VELLIX_SYSTEM_ALLOCATOR_FOR_OBJECTS
    return ::operator new(bytes);
#else
    return BlockPool::Objects().Allocate(bytes);
#endif
}

void FreeObjectMemory(void* block, std::size_t bytes) noexcept {
#ifdef VELLIX_SYSTEM_ALLOCATOR_FOR_OBJECTS
    (void)bytes;
    ::operator delete(block);
#else
    BlockPool::Objects().Free(block, bytes);
#endif
}

/// Puts shared lifetime blocks (with their reference counts) in the objects' memory.
template <typename T>
struct ObjectMemoryAllocator {
    using value_type = T;
    ObjectMemoryAllocator() = default;
    template <typename U>
    ObjectMemoryAllocator(const ObjectMemoryAllocator<U>&) {}
    T* allocate(std::size_t count) { return static_cast<T*>(ObjectMemory(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { FreeObjectMemory(block, count * sizeof(T)); }
    template <typename U>
    bool operator==(const ObjectMemoryAllocator<U>&) const {
        return true;
    }
};

}  // namespace

void* Object::operator new(std::size_t bytes) { return ObjectMemory(bytes); }
void Object::operator delete(void* block, std::size_t bytes) noexcept { FreeObjectMemory(block, bytes); }

Object::Object() = default;
// The copy starts without a lifetime block. If it shared the original's, destroying the copy would
// null the references to the original.
Object::Object(const Object&) : Object() {}
Object::~Object() {
    if (lifetime_) lifetime_->target = nullptr;
}

const std::shared_ptr<Lifetime>& Object::LifetimeBlock() const {
    if (!lifetime_) {
        lifetime_ = std::allocate_shared<Lifetime>(ObjectMemoryAllocator<Lifetime>());
        // A reference made to an object already marked destroyed gets a block that reads as null
        // from the start.
        lifetime_->target = destroyed_ ? nullptr : const_cast<Object*>(this);
    }
    return lifetime_;
}

void Object::MarkDestroyed() {
    destroyed_ = true;
    if (lifetime_) lifetime_->target = nullptr;
}

RefBase::RefBase(const RefBase& other) : lifetime_(other.lifetime_) { CloneContext::Track(this); }
// Tracking goes by address, so a moved reference registers anew in its new place.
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
