#pragma once

#include <functional>
#include <string>

#include "game/layout/FieldLayout.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace platform {
class Button;
class Image;
class Scene;
class SceneObject;
}  // namespace platform

namespace vellix {

struct ScreenArt;

/// What every screen is made of: the palette, the drawing order of the screens, and helpers that
/// add laid-out elements, labels, pictures and buttons to a screen's canvas. Every element is
/// laid out on the 540x960 reference frame; positions and sizes are in its units.
namespace uikit {

// --- Palette: the field's deep navy, with the accents of the ball colours -----------------------

constexpr platform::Rgba kNight = platform::Rgba::FromHex(0x0b0f2a);
constexpr platform::Rgba kNavy = platform::Rgba::FromHex(0x0d1230);
constexpr platform::Rgba kCard = platform::Rgba::FromHex(0x1b2456);
constexpr platform::Rgba kMutedButton = platform::Rgba::FromHex(0x2b3670);
constexpr platform::Rgba kInk = platform::Rgba::FromHex(0xf5f7ff);
constexpr platform::Rgba kMutedInk = platform::Rgba::FromHex(0x9fb0e8);
constexpr platform::Rgba kSky = FieldLayout::kLevelColours[0];
constexpr platform::Rgba kYellow = FieldLayout::kLevelColours[1];
constexpr platform::Rgba kOrange = FieldLayout::kLevelColours[2];
constexpr platform::Rgba kPink = FieldLayout::kLevelColours[3];
constexpr platform::Rgba kLavender = FieldLayout::kLevelColours[4];
constexpr platform::Rgba kGreen = FieldLayout::kLevelColours[5];
constexpr platform::Rgba kDeepBlue = FieldLayout::kLevelColours[8];
constexpr platform::Rgba kGold = FieldLayout::kLevelColours[9];

// Drawing order of the screens: overlays above the screens they open over.
constexpr int kOrderMenu = 10;
constexpr int kOrderInGame = 10;
constexpr int kOrderGameOver = 20;
constexpr int kOrderOneMoreChance = 30;
constexpr int kOrderTutorial = 40;
constexpr int kOrderPause = 50;

/// The layout of every screen is made on the 540x960 reference frame, centred on the canvas.
constexpr platform::Vec2 kFrameSize{540.0f, 960.0f};
constexpr platform::Vec2 kCentre{0.5f, 0.5f};

// --- Elements -----------------------------------------------------------------------------------

/// An element named name under parent, anchored at anchor (fractions of the parent's rectangle),
/// at position from that anchor, of size.
platform::SceneObject* AddElement(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                                  platform::Vec2 position, platform::Vec2 size, platform::Vec2 anchor = kCentre);

/// An element over its parent's whole rectangle.
platform::SceneObject* AddStretched(platform::Scene& scene, platform::SceneObject* parent, const std::string& name);

/// A picture tinted by colour, keeping its aspect; it never shields what lies beneath.
platform::Image* AddImage(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                          const platform::SpriteRef& sprite, platform::Rgba colour, platform::Vec2 position,
                          platform::Vec2 size, platform::Vec2 anchor = kCentre);

/// How a label is drawn: font size in reference pixels, colour, weight and alignment.
struct TextStyle {
    int fontSize = 28;
    platform::Rgba colour = kInk;
    bool bold = false;
    platform::TextAlignment alignment = platform::TextAlignment::Center;
};

/// A label showing text in style.
platform::Text* AddText(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                        const std::string& text, const TextStyle& style, platform::Vec2 position, platform::Vec2 size,
                        platform::Vec2 anchor = kCentre);

/// A screen: a canvas of its own, with a dim backdrop that shields what it covers (none for the
/// in-play screen, under which the bar is dragged) and a content frame of the reference size. It
/// starts hidden, so that its behaviour is created only once its labels are bound.
struct ScreenParts {
    platform::SceneObject* root;
    platform::SceneObject* frame;
};

/// Adds a hidden screen named name, drawn at order, over a backdrop of that alpha (0: none).
ScreenParts AddScreen(platform::Scene& scene, const std::string& name, int order, float backdropAlpha);

// --- Buttons ------------------------------------------------------------------------------------

/// How a button is drawn: its colour, an icon and a label (either may be empty), and, for a
/// picture that is the whole button, the face itself.
struct ButtonLook {
    platform::Rgba colour;
    platform::SpriteRef icon;
    std::string label;
    platform::Rgba ink = kNavy;
    int fontSize = 36;
    platform::SpriteRef face = nullptr;
};

enum class ButtonShape { Wide, Square, Round };

/// The white face of a card of size, with round corners.
platform::SpriteRef CardFace(platform::Vec2 size);

/// A button named after itself; its face is the image on its own object.
platform::Button* AddButton(platform::Scene& scene, platform::SceneObject* parent, const std::string& name,
                            ButtonShape shape, platform::Vec2 position, platform::Vec2 size, const ButtonLook& look,
                            platform::Vec2 anchor = kCentre);

/// The sound toggle of the pause and tutorial screens, `size` wide: its whole picture is its state.
platform::Button* AddSoundButton(platform::Scene& scene, platform::SceneObject* parent, const ScreenArt& art,
                                 platform::Vec2 position, float size);

/// A caption under a round button, named after its text ("RESUME" gives "RESUMECaption").
void AddCaption(platform::Scene& scene, platform::SceneObject* parent, const std::string& text,
                platform::Vec2 position);

/// A click handler that calls handler on screen while the screen exists.
template <typename Screen>
std::function<void()> Calls(Screen* screen, void (Screen::*handler)()) {
    return [target = platform::Ref<Screen>(screen), handler] {
        if (Screen* live = target.Get()) (live->*handler)();
    };
}

}  // namespace uikit
}  // namespace vellix
