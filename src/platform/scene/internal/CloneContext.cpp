/*
 * Collects the Refs copied on this thread during a clone, then rebinds those whose target was
 * cloned too. MapObject must have seen the originals before RemapTrackedReferences runs, since a
 * Ref whose target is not in the map keeps its old target.
 */
#include "platform/scene/internal/CloneContext.h"

#include "platform/scene/Ref.h"

namespace platform {

// Contexts nest like a stack, so they must be destroyed in reverse order of creation.
CloneContext::CloneContext() : previous_(active_) { active_ = this; }
CloneContext::~CloneContext() { active_ = previous_; }

void CloneContext::MapObject(const Object& original, const Object& copy) {
    // An original without a lifetime block has no Ref pointing at it to remap.
    if (original.HasLifetimeBlock()) map_[original.LifetimeBlock().get()] = &copy;
}

void CloneContext::RemapTrackedReferences() {
    for (RefBase* ref : tracked_) {
        if (!ref->Block()) continue;
        auto found = map_.find(ref->Block().get());
        if (found != map_.end()) ref->Rebind(found->second->LifetimeBlock());
    }
    tracked_.clear();
}

void CloneContext::Track(RefBase* ref) {
    if (active_) active_->tracked_.insert(ref);
}
void CloneContext::Untrack(RefBase* ref) {
    if (active_) active_->tracked_.erase(ref);
}

}  // namespace platform
