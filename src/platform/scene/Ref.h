#pragma once

#include <memory>

#include "platform/scene/Object.h"

namespace platform {

/// Untyped part of Ref<T>. While a clone is being made, every Ref copied into the new tree
/// registers here so that references that point inside the original tree can be remapped to
/// the copy once the whole tree exists.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* target) : lifetime_(target ? target->LifetimeBlock() : nullptr) {}
    RefBase(const RefBase& other);
    RefBase(RefBase&& other) noexcept;
    RefBase& operator=(const RefBase& other);
    RefBase& operator=(RefBase&& other) noexcept;
    ~RefBase();

    /// The target, or null when none was set or it has been destroyed.
    Object* GetObject() const { return lifetime_ ? lifetime_->target : nullptr; }
    /// Points this reference at another lifetime block (used by clone remapping).
    void Rebind(std::shared_ptr<Lifetime> lifetime) { lifetime_ = std::move(lifetime); }
    const std::shared_ptr<Lifetime>& Block() const { return lifetime_; }

private:
    std::shared_ptr<Lifetime> lifetime_;
};

/// A safe reference to a scene object or component: reads as null once its target is destroyed.
template <typename T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    /// The target, or null when none was set or it has been destroyed.
    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
};

}  // namespace platform
