/*
 * Keeps the transform tree, and tells components when activity, layer or pose changes. Only local
 * pose values and parent links are stored; world values are worked out by walking up to the root
 * on each read, so a change needs no cache update, just a notification down the tree. SetActive
 * and SetParent both end in UpdateActiveInHierarchy, which descends only where the combined flag
 * flips. A root has no parent and is listed in the scene's roots instead, so sibling code picks
 * one of those two lists.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Turns x and y and passes z through. With (1, 0) and 90 degrees, c is about 0 and s is 1, which
// gives (0, 1).
Vec3 RotateZ(const Vec3& v, float degrees) {
    // Returns the input exactly, with no rounding from the trigonometry.
    if (degrees == 0.0f) return v;
    const float radians = degrees * kPi / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// An axis scaled to zero has no inverse; 0 keeps infinities and NaN out of the stored transforms.
float SafeDivide(float value, float divisor) { return divisor == 0.0f ? 0.0f : value / divisor; }

}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent, so its own flag decides alone.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool nowActive = parentActive && activeSelf_;
    // Descendants depend on this flag and their own, so if it stays the same nothing below can
    // change. Activating a child of an inactive parent therefore stops here, and no hook runs.
    if (nowActive == activeInHierarchy_) return;
    // Stored before the hooks run, so that they read the new state and a nested call compares
    // against it.
    activeInHierarchy_ = nowActive;
    // Index loops: a hook may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!components_[i]->removalQueued_) components_[i]->OnActiveChanged(nowActive);
        if (activeInHierarchy_ != nowActive) return;  // a hook flipped it back; that call did the rest
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::SetLayer(int layer) {
    // Children keep their own layers; nothing is passed down the tree.
    if (layer_ == layer) return;
    layer_ = layer;
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

void SceneObject::SetSurvivesReload(bool survives) {
    // The flag is kept on the root, so a call on any object marks its whole tree, and
    // SurvivesReload reads it from there.
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    root->survivesReload_ = survives;
}

bool SceneObject::SurvivesReload() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->survivesReload_;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (SceneObject* ancestor = parent; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == this) return;  // would make a cycle
    }
    // Taken before the link changes, because all three are computed through parent_.
    const Vec3 worldPosition = Position();
    const float worldRotation = Rotation();
    const Vec3 worldScale = WorldScale();

    // Searched from the end: a new object is usually given its parent at once.
    auto& oldSiblings = parent_ ? parent_->children_ : scene_->roots_;
    // A reverse iterator's base() lies one past its element, so stepping on once before base()
    // gives the forward iterator of the element itself.
    if (const auto found = std::find(oldSiblings.rbegin(), oldSiblings.rend(), this); found != oldSiblings.rend()) {
        oldSiblings.erase(std::next(found).base());
    }
    parent_ = parent;
    (parent_ ? parent_->children_ : scene_->roots_).push_back(this);

    if (keepWorld) {
        // The new local values undo the new parent's. A world scale of 6 under a parent scale of 2
        // becomes 3, and a world rotation of 90 under 30 becomes 60. Without keepWorld the local
        // values stay, and the object moves with its new parent.
        const Vec3 parentScale = parent_ ? parent_->WorldScale() : Vec3::One();
        localScale_ = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                       SafeDivide(worldScale.z, parentScale.z)};
        localRotation_ = worldRotation - (parent_ ? parent_->Rotation() : 0.0f);
        localPosition_ = parent_ ? parent_->WorldToLocal(worldPosition) : worldPosition;
    }
    // The new parent may differ in activity from the old one, so the flag is worked out again even
    // though activeSelf_ has not changed.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    NotifyTransformChanged();
}

int SceneObject::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    const auto found = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(found - siblings.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts positions with this object already taken out: in A, B, C, moving A to 1
    // gives B, A, C. Clamping to the remaining size lets a large index mean last.
    const std::size_t at = static_cast<std::size_t>(Clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

void SceneObject::SetLocalPosition(const Vec3& position) {
    localPosition_ = position;
    NotifyTransformChanged();
}

// Recurses through the parent's LocalToWorld, which walks up again for scale and rotation at each
// level, so reads cost more the deeper the object is.
Vec3 SceneObject::Position() const { return parent_ ? parent_->LocalToWorld(localPosition_) : localPosition_; }

void SceneObject::SetPosition(const Vec3& position) {
    localPosition_ = parent_ ? parent_->WorldToLocal(position) : position;
    NotifyTransformChanged();
}

void SceneObject::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    NotifyTransformChanged();
}

// A plain sum that is not wrapped: 300 under a parent at 90 reads as 390.
float SceneObject::Rotation() const { return localRotation_ + (parent_ ? parent_->Rotation() : 0.0f); }

void SceneObject::SetRotation(float degrees) {
    localRotation_ = degrees - (parent_ ? parent_->Rotation() : 0.0f);
    NotifyTransformChanged();
}

void SceneObject::SetLocalScale(const Vec3& scale) {
    localScale_ = scale;
    NotifyTransformChanged();
}

Vec3 SceneObject::WorldScale() const { return parent_ ? Scale(parent_->WorldScale(), localScale_) : localScale_; }

Vec3 SceneObject::LocalToWorld(const Vec3& local) const {
    const Vec3 here = Position();
    // Scale, then rotate, then move. With position (10, 0), rotation 90 and scale 2, the local
    // point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
    return here + RotateZ(Scale(WorldScale(), local), Rotation());
}

Vec3 SceneObject::WorldToLocal(const Vec3& world) const {
    // Undoes LocalToWorld in reverse order: (10, 2) becomes (0, 2), then (2, 0), then (1, 0). An
    // axis with zero world scale comes back as 0.
    const Vec3 unrotated = RotateZ(world - Position(), -Rotation());
    const Vec3 scale = WorldScale();
    return {SafeDivide(unrotated.x, scale.x), SafeDivide(unrotated.y, scale.y), SafeDivide(unrotated.z, scale.z)};
}

void SceneObject::SetPoseFromPhysics(const Vec3& position, float rotationDegrees) {
    localPosition_ = parent_ ? parent_->WorldToLocal(position) : position;
    localRotation_ = rotationDegrees - (parent_ ? parent_->Rotation() : 0.0f);
}

// Children are told too, since their world pose follows from this one even though their local
// values are unchanged.
void SceneObject::NotifyTransformChanged() {
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->OnTransformChanged();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyTransformChanged();
}

void SceneObject::Attach(std::unique_ptr<Component> component, ComponentCloner cloner, bool notify) {
    Component* added = component.get();
    // Owner and cloner are set before OnAttached, so the hook can already use its object. The raw
    // pointer stays good after the move because the vector holds pointers, not the components
    // themselves.
    added->owner_ = this;
    added->cloner_ = cloner;
    components_.push_back(std::move(component));
    if (notify) added->OnAttached();
}

void SceneObject::RemoveComponent(Component* component) {
    auto found = std::find_if(components_.begin(), components_.end(),
                              [component](const auto& owned) { return owned.get() == component; });
    if (found == components_.end()) return;
    // Moving the pointer out first means erase drops only an empty entry, so the component's
    // destructor cannot run in the middle of the erase.
    std::unique_ptr<Component> removed = std::move(*found);
    components_.erase(found);
    // freed here, after the vector no longer lists it
}

}  // namespace platform
