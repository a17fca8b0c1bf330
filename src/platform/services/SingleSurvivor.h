#pragma once

#include "platform/engine/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace platform {

/// One copy of a behaviour T that survives scene reloads: the music that plays on across runs, a
/// service that keeps its connection. The scene builder puts a T into every build of the scene;
/// the first one created is kept and its root object marked to survive reloads, and every later
/// copy (the one each reload builds) destroys its own object.
///
/// A copy's destruction takes effect only at the end of the frame it was made in, after its first
/// calls have run, so T guards whatever must happen once (starting the music) with IsKept.
/// Put T on a root object. The kept copy is T's single instance, `static inline Ref<T> instance`,
/// as every single-instance behaviour has.
template <typename T>
class SingleSurvivor {
public:
    /// Call from T's OnCreate. True for the copy that is kept (now or since an earlier load);
    /// false for a later copy, whose object is then destroyed at the end of the frame.
    static bool Claim(T& copy) {
        if (T::instance && T::instance != &copy) {
            Destroy(&copy.Owner());
            return false;
        }
        T::instance = &copy;
        SurviveReloads(copy.Owner());
        return true;
    }
    /// True when copy is the one kept; false for a later copy waiting for its destruction.
    static bool IsKept(const T& copy) { return T::instance.Get() == &copy; }
};

}  // namespace platform
