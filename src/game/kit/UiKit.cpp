/*
 * Builds screens, buttons, pictures and labels as scene objects. AddElement creates and places an
 * object under its parent, and the other helpers add components to it. AddButton puts the face
 * Image and the Button on the same object, which SetShopAvailable relies on when it recolours a
 * button through its owner.
 */
#include "game/kit/UiKit.h"

#include "game/art/ScreenArt.h"
#include "platform/render/SpriteFactory.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vellix::uikit {

using platform::Button;
using platform::Rgba;
using platform::Scene;
using platform::SceneObject;
using platform::SpriteRef;
using platform::Vec2;

namespace {

/// A white face drawn at the size it is shown at, so that its corners stay round.
SpriteRef FaceFor(ButtonShape shape, Vec2 size) {
    // Round reads only size.x, so size.y has no effect on its face. Wide leaves the switch for the
    // final return. Corners scale with height: a 100-high face passes 24 when square and 32 when
    // wide.
    switch (shape) {
        case ButtonShape::Round: return platform::SpriteFactory::Circle(size.x);
        case ButtonShape::Square: return platform::SpriteFactory::RoundedRect(size.x, size.y, size.y * 0.24f);
        case ButtonShape::Wide: break;
    }
    return platform::SpriteFactory::RoundedRect(size.x, size.y, size.y * 0.32f);
}

/// The icon and label inside a button: side by side on a wide one, stacked on a square one.
void AddButtonContent(Scene& scene, SceneObject* button, const ButtonLook& look, ButtonShape shape, Vec2 size) {
    const TextStyle labelStyle{look.fontSize, look.ink, true};
    // A round button never shows its label, and without an icon it gets no child at all.
    if (shape == ButtonShape::Round) {
        if (look.icon) AddImage(scene, button, "Icon", look.icon, look.ink, {}, size * 0.5f);
        return;
    }
    if (shape == ButtonShape::Square) {
        // At 100 by 100 the icon spans -12 to 36 vertically and the label -45 to -15, so the two
        // stay apart.
        if (look.icon) AddImage(scene, button, "Icon", look.icon, look.ink, {0.0f, size.y * 0.12f}, size * 0.48f);
        AddText(scene, button, "Label", look.label, labelStyle, {0.0f, -size.y * 0.3f}, {size.x, size.y * 0.3f});
        return;
    }
    const float iconSize = size.y * 0.5f;
    // On a 300 by 100 button with both parts, the icon spans -120 to -70 and the label box, 240
    // wide and centred at 30, ends at the right edge. Without a label the icon is centred; without
    // an icon the label gets the full width.
    const float iconX = look.label.empty() ? 0.0f : -size.x * 0.5f + size.y * 0.55f;
    if (look.icon) AddImage(scene, button, "Icon", look.icon, look.ink, {iconX, 0.0f}, {iconSize, iconSize});
    const float labelShift = look.icon ? size.y * 0.3f : 0.0f;
    AddText(scene, button, "Label", look.label, labelStyle, {labelShift, 0.0f}, {size.x - 2.0f * labelShift, size.y});
}

}  // namespace

SceneObject* AddElement(Scene& scene, SceneObject* parent, const std::string& name, Vec2 position, Vec2 size,
                        Vec2 anchor) {
    SceneObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->SetAnchor(anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

SceneObject* AddStretched(Scene& scene, SceneObject* parent, const std::string& name) {
    SceneObject* object = AddElement(scene, parent, name, {}, {});
    // The zero size passed above counts relative to the anchors: with these on the parent's
    // opposite corners, it means exactly as large as the parent.
    object->GetComponent<platform::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    return object;
}

platform::Image* AddImage(Scene& scene, SceneObject* parent, const std::string& name, const SpriteRef& sprite,
                          Rgba colour, Vec2 position, Vec2 size, Vec2 anchor) {
    auto* image = AddElement(scene, parent, name, position, size, anchor)->AddComponent<platform::Image>(sprite);
    image->SetColor(colour);
    image->SetRaycastTarget(false);  // pictures never shield what lies beneath
    image->SetPreserveAspect(true);
    return image;
}

platform::Text* AddText(Scene& scene, SceneObject* parent, const std::string& name, const std::string& text,
                        const TextStyle& style, Vec2 position, Vec2 size, Vec2 anchor) {
    auto* label = AddElement(scene, parent, name, position, size, anchor)->AddComponent<platform::Text>(text);
    label->SetFontSize(style.fontSize);
    label->SetColor(style.colour);
    label->SetBold(style.bold);
    label->SetAlignment(style.alignment);
    return label;
}

ScreenParts AddScreen(Scene& scene, const std::string& name, int order, float backdropAlpha) {
    // Created inactive, so the screen stays hidden until something activates it.
    SceneObject* root = scene.CreateInactiveObject(name);
    root->AddComponent<platform::Canvas>()->SetSortingOrder(order);
    if (backdropAlpha > 0.0f) {
        auto* backdrop = AddStretched(scene, root, "Backdrop")->AddComponent<platform::Image>();
        backdrop->SetColor(kNight.WithAlpha(backdropAlpha));
    }
    return {root, AddElement(scene, root, "Frame", {}, kFrameSize)};
}

SpriteRef CardFace(Vec2 size) { return platform::SpriteFactory::RoundedRect(size.x, size.y, 28.0f); }

Button* AddButton(Scene& scene, SceneObject* parent, const std::string& name, ButtonShape shape, Vec2 position,
                  Vec2 size, const ButtonLook& look, Vec2 anchor) {
    SceneObject* object = AddElement(scene, parent, name, position, size, anchor);
    // Not made with AddImage, which would switch off the raycast target and preserve the sprite's
    // aspect.
    auto* face = object->AddComponent<platform::Image>(look.face ? look.face : FaceFor(shape, size));
    face->SetColor(look.colour);
    auto* button = object->AddComponent<Button>();
    AddButtonContent(scene, object, look, shape, size);
    return button;
}

Button* AddSoundButton(Scene& scene, SceneObject* parent, const ScreenArt& art, Vec2 position, float size) {
    // The art is the face itself, tinted white to keep its own colours, so icon and label stay
    // empty.
    return AddButton(scene, parent, "SoundButton", ButtonShape::Round, position, {size, size},
                     {Rgba::White(), nullptr, "", kNavy, 36, art.soundOnButton});
}

// The object's name comes from the text, so equal captions under one parent share a name.
void AddCaption(Scene& scene, SceneObject* parent, const std::string& text, Vec2 position) {
    AddText(scene, parent, text + "Caption", text, {22, kMutedInk, true}, position, {150.0f, 32.0f});
}

}  // namespace vellix::uikit
