#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/scene/Object.h"

namespace platform {

class RefBase;

/// Remaps references while a tree is cloned. Active for the duration of one clone: every Ref
/// copied meanwhile is tracked; at the end, tracked Refs whose target is in the original tree are
/// pointed at the matching object of the copy.
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    /// Records that original's copy is copy.
    void MapObject(const Object& original, const Object& copy);
    /// Points every tracked reference into the original tree at the copy.
    void RemapTrackedReferences();

    /// Called by Ref copies; does nothing when no clone is in progress.
    static void Track(RefBase* ref);
    static void Untrack(RefBase* ref);

private:
    /// Clones run on the frame thread; a Ref copied on another thread meanwhile (a callback a
    /// worker copies) is no part of the clone, and must not touch its bookkeeping.
    static inline thread_local CloneContext* active_ = nullptr;
    CloneContext* previous_;
    /// Original's lifetime block → the copy; only originals something referred to have one.
    std::unordered_map<const Lifetime*, const Object*> map_;
    std::unordered_set<RefBase*> tracked_;
};

}  // namespace platform
