#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Camera;
class Component;
class Scene;
class SceneObject;

/// What a registered drawing component is, so the renderer tells them apart without casts.
enum class RenderKind : std::uint8_t { Sprite, Trail, Particles, WorldText, Camera, Canvas, UiImage, UiText };

/// The drawing components of every scene, listed by owner object so that the renderer finds them
/// in hierarchy order without looking at every component of every object. Components register in
/// OnAttached and leave in OnDetached.
class RenderRegistry {
public:
    struct Entry {
        Component* component;
        RenderKind kind;
    };

    /// Lists a component that has just been attached.
    static void Add(Component& component, RenderKind kind);
    /// Forgets a component that is being detached.
    static void Remove(Component& component);
    /// The registered components on an object in attach order, or null when it has none.
    static const std::vector<Entry>* On(const SceneObject& object);
    /// Every registered camera, of every scene, in attach order.
    static const std::vector<Camera*>& Cameras();
    /// Every registered canvas, of every scene, in attach order.
    static const std::vector<Component*>& Canvases();
    /// The scene of the running engine, or null when none runs.
    static const Scene* RunningScene();
};

}  // namespace platform
