/*
 * Keeps a component's enabled flag, and works out its active state from its owner and its log name
 * from its dynamic type.
 */
#include "platform/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/scene/SceneObject.h"

namespace platform {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Scene& Component::OwnerScene() const { return owner_->OwnerScene(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the hook, since an override such as Behaviour's reads it through
    // IsActiveAndEnabled.
    enabled_ = enabled;
    OnEnabledChanged();
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates its result with malloc; free also accepts the null left by a
    // failure.
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace platform
