/*
 * Builds the settings panel out of composite widgets and connects them to SettingsGUI. Each
 * slider, toggle and name field starts from AddPressable and puts its own component on that same
 * object. Build stores the widgets in the panel first, and BindHandlers then routes their changes
 * to it. The handlers hold a Ref and look the panel up on each call, so a change that arrives
 * after the panel is gone does nothing. Other screens open the panel through AddOpenButton, which
 * asks the router.
 */
#include "game/screens/SettingsScreen.h"

#include <string>

#include "game/art/GearArt.h"
#include "game/art/ScreenArt.h"
#include "game/kit/BuiltScreens.h"
#include "game/screens/GUIManager.h"
#include "game/screens/SettingsGUI.h"
#include "game/kit/UiKit.h"
#include "game/screens/effects/ScreenMotion.h"
#include "game/services/OnlineBoard.h"
#include "platform/render/SpriteFactory.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"

namespace vellix {

using namespace uikit;
using platform::Scene;
using platform::SceneObject;
using platform::TextAlignment;
using platform::Vec2;

namespace {

// Above the pause screen it opens from.
constexpr int kOrderSettings = 55;
// Captions are 240 wide around this x, from -190 to 50. A toggle 96 wide around kToggleX starts at
// 92, which leaves 42 between the two.
constexpr float kLabelX = -70.0f;
constexpr float kToggleX = 140.0f;
// The width is the track's, the height that of the pressable area. The track is drawn only 14
// high, so a press may land up to 17 above or below it and still count.
constexpr Vec2 kSliderSize{380.0f, 48.0f};
constexpr float kKnobSize = 40.0f;
constexpr Vec2 kToggleSize{96.0f, 50.0f};

/// An element that takes presses: a Button on it, with no face of its own.
platform::Button* AddPressable(Scene& scene, SceneObject* parent, const std::string& name, Vec2 position, Vec2 size) {
    // The Button is returned because it leads both ways: callers add click handlers to it and
    // reach the element through Owner().
    return AddElement(scene, parent, name, position, size)->AddComponent<platform::Button>();
}

/// A slider: a track with its fill, a knob, and a percent label beside its caption.
platform::Slider* AddSlider(Scene& scene, SceneObject* frame, const std::string& name, const std::string& caption,
                            float y, platform::Ref<platform::Text>& percent) {
    // Both text boxes are 340 wide and shifted 20 in opposite directions. The caption therefore
    // starts at -190 and the value ends at 190, the two ends of the 380 wide track.
    AddText(scene, frame, name + "Caption", caption, {26, kInk, true, TextAlignment::Left}, {-20.0f, y + 40.0f},
            {340.0f, 36.0f});
    // Handed back through the reference so that SettingsGUI can rewrite it. It stays empty until
    // the panel first shows its values.
    percent = AddText(scene, frame, name + "Value", "", {26, kYellow, true, TextAlignment::Right}, {20.0f, y + 40.0f},
                      {340.0f, 36.0f});
    // The pressable area reaches half a knob past each end of the track, so the knob takes presses
    // all over at 0 % and 100 % too.
    platform::Button* button = AddPressable(scene, frame, name, {0.0f, y}, {kSliderSize.x + kKnobSize, kSliderSize.y});
    SceneObject* object = &button->Owner();
    auto* track = AddImage(scene, object, "Track", platform::SpriteFactory::RoundedRect(kSliderSize.x, 14.0f, 7.0f),
                           kMutedButton, {}, {kSliderSize.x, 14.0f});
    track->SetPreserveAspect(false);
    auto* fill = AddImage(scene, &track->Owner(), "Fill",
                          platform::SpriteFactory::RoundedRect(kSliderSize.x, 14.0f, 7.0f), kSky, {}, {});
    fill->SetPreserveAspect(false);
    auto* knob =
        AddImage(scene, object, "Knob", platform::SpriteFactory::Circle(kKnobSize), kInk, {}, {kKnobSize, kKnobSize});
    auto* slider = object->AddComponent<platform::Slider>();
    // Takes back the extra width of the pressable area: 380 + 40 = 420 wide, less 20 at each end,
    // leaves the 380 of the track. The inset and the added width must change together, or the
    // values 0 and 1 no longer fall on the track's ends.
    slider->SetEndInset(kKnobSize * 0.5f);
    slider->SetFill(&fill->Owner());
    slider->SetHandle(&knob->Owner());
    return slider;
}

/// A toggle with its caption on the left.
platform::Toggle* AddToggle(Scene& scene, SceneObject* frame, const std::string& name, const std::string& caption,
                            float y) {
    AddText(scene, frame, name + "Caption", caption, {26, kInk, true, TextAlignment::Left}, {kLabelX, y},
            {240.0f, 40.0f});
    platform::Button* button = AddPressable(scene, frame, name, {kToggleX, y}, kToggleSize);
    SceneObject* object = &button->Owner();
    // The track is an image on the pressable object itself, not a child as in the slider. A corner
    // radius of half the height, 25 of 50, makes the ends fully round.
    auto* track = object->AddComponent<platform::Image>(
        platform::SpriteFactory::RoundedRect(kToggleSize.x, kToggleSize.y, kToggleSize.y * 0.5f));
    track->SetPreserveAspect(false);
    auto* knob = AddImage(scene, object, "Knob", platform::SpriteFactory::Circle(40.0f), kInk, {}, {40.0f, 40.0f});
    auto* toggle = object->AddComponent<platform::Toggle>();
    toggle->SetLook(track, &knob->Owner(), kGreen, kMutedButton);
    // A click only flips the toggle. The setting itself is written by the change handler that
    // BindHandlers adds.
    button->AddClickHandler([target = platform::Ref<platform::Toggle>(toggle)] {
        if (platform::Toggle* live = target.Get()) live->Flip();
    });
    return toggle;
}

platform::TextField* AddNameField(Scene& scene, SceneObject* frame, float y) {
    AddText(scene, frame, "PlayerNameCaption", "NAME", {26, kInk, true, TextAlignment::Left}, {-20.0f, y + 50.0f},
            {340.0f, 36.0f});
    const Vec2 size{380.0f, 56.0f};
    platform::Button* button = AddPressable(scene, frame, "PlayerNameField", {0.0f, y}, size);
    SceneObject* object = &button->Owner();
    auto* face = object->AddComponent<platform::Image>(platform::SpriteFactory::RoundedRect(size.x, size.y, 14.0f));
    face->SetColor(kMutedButton);
    face->SetPreserveAspect(false);
    auto* field = object->AddComponent<platform::TextField>();
    // The text box is 30 narrower than the face, which keeps the name 15 away from either edge.
    field->label = AddText(scene, object, "PlayerNameText", "", {28, kInk, false, TextAlignment::Left}, {0.0f, 0.0f},
                           {size.x - 30.0f, size.y});
    return field;
}

// Needs both sliders, both toggles and the name field already stored in the panel, as they are
// used here without a check. Build therefore calls this after the last of them is made.
void BindHandlers(SettingsGUI* panel) {
    const platform::Ref<SettingsGUI> target(panel);
    panel->musicSlider->AddChangeHandler([target](float volume) {
        if (SettingsGUI* live = target.Get()) live->OnMusicVolumeChanged(volume);
    });
    panel->effectsSlider->AddChangeHandler([target](float volume) {
        if (SettingsGUI* live = target.Get()) live->OnEffectsVolumeChanged(volume);
    });
    panel->fullscreenToggle->AddChangeHandler([target](bool on) {
        if (SettingsGUI* live = target.Get()) live->OnFullscreenChanged(on);
    });
    panel->levelMarksToggle->AddChangeHandler([target](bool on) {
        if (SettingsGUI* live = target.Get()) live->OnLevelMarksChanged(on);
    });
    // Unlike the change handlers this one answers: false when the name is refused, and also when
    // the panel is gone.
    panel->nameField->SetCommitHandler([target](const std::string& name) {
        SettingsGUI* live = target.Get();
        return live && live->OnNameCommitted(name);
    });
}

}  // namespace

void SettingsScreen::Build(Scene& scene, const ScreenArt& art, BuiltScreens& /*built*/) {
    const ScreenParts screen = AddScreen(scene, "SettingsGUI", kOrderSettings, 0.8f);
    auto* card =
        AddImage(scene, screen.frame, "Card", CardFace({470.0f, 720.0f}), kCard, {0.0f, 0.0f}, {470.0f, 720.0f});
    card->SetPreserveAspect(false);
    AddText(scene, screen.frame, "Title", "SETTINGS", {52, kInk, true}, {0.0f, 300.0f}, {440.0f, 70.0f});
    auto* panel = screen.root->AddComponent<SettingsGUI>();
    // The panel starts hidden, so its behaviour is created only when first shown: the router and
    // the dump reach it through this.
    SettingsGUI::instance = panel;
    // The last argument is filled in by AddSlider, so this one call sets both musicSlider and
    // musicText.
    panel->musicSlider = AddSlider(scene, screen.frame, "MusicVolumeSlider", "MUSIC", 190.0f, panel->musicText);
    panel->effectsSlider = AddSlider(scene, screen.frame, "EffectsVolumeSlider", "EFFECTS", 75.0f, panel->effectsText);
    panel->fullscreenToggle = AddToggle(scene, screen.frame, "FullscreenToggle", "FULL SCREEN", -20.0f);
    panel->levelMarksToggle = AddToggle(scene, screen.frame, "LevelMarksToggle", "LEVEL MARKS", -95.0f);
    AddText(scene, screen.frame, "LevelMarksHint", "numbers on the balls", {18, kMutedInk, false, TextAlignment::Left},
            {kLabelX, -125.0f}, {240.0f, 26.0f});
    // The field's caption sits 50 above it, at -165, so its box tops out at -147, just below the
    // hint above, which ends at -138.
    panel->nameField = AddNameField(scene, screen.frame, -215.0f);
    BindHandlers(panel);
    AddButton(scene, screen.frame, "CloseSettingsButton", ButtonShape::Round, {0.0f, -310.0f}, {96.0f, 96.0f},
              {kPink, art.close, ""})
        ->AddClickHandler(Calls(panel, &SettingsGUI::OnCloseButtonClick));
    // Without a board the button is not built and deleteOnlineLabel stays empty, which SettingsGUI
    // checks for. When built, it spans x 75 to 225, between the close button's edge at 48 and the
    // card's at 235.
    if (OnlineBoard::Configured()) {
        // Beside the close button: the player's online data, deleted on a second click.
        platform::Button* erase =
            AddButton(scene, screen.frame, "DeleteOnlineDataButton", ButtonShape::Wide, {150.0f, -310.0f},
                      {150.0f, 48.0f}, {kMutedButton, nullptr, SettingsGUI::kDeleteOnlineText, kInk, 15});
        erase->AddClickHandler(Calls(panel, &SettingsGUI::OnDeleteOnlineDataButtonClick));
        // SettingsGUI shows every stage of the deletion on this label. If the child is not found
        // the reference stays empty, and clicks on the button then delete nothing.
        if (SceneObject* label = erase->Owner().FindChild("Label"))
            panel->deleteOnlineLabel = label->GetComponent<platform::Text>();
    }
    // Opened over a frozen game too: its animations run on unscaled time.
    motion::AnimateScreen(screen.root, true);
    motion::PopInChildren(screen.frame, {.stagger = 0.015f, .velocity = 8.0f});
}

platform::Button* SettingsScreen::AddOpenButton(Scene& scene, SceneObject* frame, Vec2 position, float size) {
    platform::Button* button = AddButton(scene, frame, "SettingsButton", ButtonShape::Round, position, {size, size},
                                         {kMutedButton, GearArt::Icon(), "", kInk});
    // The router is looked up at the click, not when the button is built, so the screens can be
    // built in any order. With no router the click does nothing.
    button->AddClickHandler([] {
        if (GUIManager* router = GUIManager::instance.Get()) router->ShowSettingsGUI();
    });
    return button;
}

}  // namespace vellix
