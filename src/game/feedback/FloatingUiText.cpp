/*
 * Gives a rise-and-fade one handle to move, colour and remove a UI label, testing its references
 * before each use so that a label already gone reads as neutral values and ignores writes.
 */
#include "game/feedback/FloatingUiText.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

// A null text leaves both references empty; a text without a RectTransform leaves only rect_
// empty, which is enough to make Alive() false.
FloatingUiText::FloatingUiText(platform::Text* text)
    : text_(text), rect_(text ? text->Owner().GetComponent<platform::RectTransform>() : nullptr) {}

bool FloatingUiText::Alive() const { return text_ && rect_; }

platform::Vec3 FloatingUiText::Position() const {
    return rect_ ? platform::Vec3(rect_->AnchoredPosition()) : platform::Vec3{};
}

void FloatingUiText::SetPosition(const platform::Vec3& position) {
    if (rect_) rect_->SetAnchoredPosition(position.XY());
}

platform::Rgba FloatingUiText::Color() const { return text_ ? text_->Color() : platform::Rgba::Clear(); }

void FloatingUiText::SetColor(platform::Rgba colour) {
    if (text_) text_->SetColor(colour);
}

void FloatingUiText::DestroyObject() {
    // The label's own scene: this may run while the engine is tearing the scene down.
    if (platform::Text* text = text_.Get()) text->OwnerScene().Destroy(&text->Owner());
}

}  // namespace vellix
