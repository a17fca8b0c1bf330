// What the renderer draws, in one small scene: balls in every skin, a ball circling with its trail,
// a particle burst every second, world text, and a UI panel with a button, a radial timer and a
// progress bar.
//
//   render_example                      a window when there is a display, else as --headless
//   render_example --headless --out a.png   draws offscreen for 1.5 s and saves the frame
//   render_example --out a.png --seconds 3  in a window: saves the window's frame after 1.5 s,
//                                           closes after 3 s
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "platform/window/HeadlessDriver.h"
#include "platform/window/WindowDriver.h"
#include "game/art/GameSprites.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Png.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SpriteFactory.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;
using vellix::BadgeKind;
using vellix::BallSkin;
using vellix::GameSprites;
using vellix::IconKind;

// The order matters: BuildWorld takes entry 4 for the circling ball and entries 4 and 5 for its
// trail. Bursts wraps its index with a literal 8, so a change in the number of colours has to be
// made there too, while the skin balls follow std::size.
const Rgba kLevelColors[] = {Rgba::FromHex(0xff5a5a), Rgba::FromHex(0xffa94d), Rgba::FromHex(0xffe066),
                             Rgba::FromHex(0x69db7c), Rgba::FromHex(0x4dabf7), Rgba::FromHex(0x748ffc),
                             Rgba::FromHex(0xda77f2), Rgba::FromHex(0xf783ac)};

/// Moves its object round a circle and turns it, on scaled time.
class Orbit : public Behaviour {
public:
    // The angle is in radians and gains 2.4 a second, so one round takes about 2.6 s. The path
    // reaches 1.5 to each side but only 1.0 up and down, around (0, -0.2), the point where the
    // bursts go off. The object's own turn is a separate rate, 216 a second, and does not follow
    // the direction of travel.
    void OnUpdate() override {
        angle_ += Time::DeltaTime() * 2.4f;
        Owner().SetPosition({std::cos(angle_) * 1.5f, -0.2f + std::sin(angle_) * 1.0f, 0});
        Owner().SetRotation(angle_ * 90.0f);
    }

private:
    float angle_ = 0.0f;
};

/// Fires its particle system every second in the next level colour.
class Bursts : public Behaviour {
public:
    void OnStart() override { StartRoutine(Loop()); }

private:
    // Never returns. The wait comes after Play, so the first burst fires as soon as the routine
    // starts. The colour is set before Play so that the burst starts with it, and burst 8 is back
    // at colour 0. The particle system is looked up on the same object and used unchecked, so it
    // must be there as long as the routine runs.
    StepRoutine Loop() {
        for (int burst = 0;; ++burst) {
            auto* particles = Owner().GetComponent<ParticleSystem>();
            particles->SetStartColor(kLevelColors[burst % 8]);
            particles->Play();
            co_await Seconds(1.0f);
        }
    }
};

/// Runs the timer images: the radial one goes round every 3 s, the bar fills every 2 s.
class Timers : public Behaviour {
public:
    // Both pointers must be set before the first update, because OnUpdate uses them unchecked.
    // BuildUi does so right after adding the component.
    Image* radial = nullptr;
    Image* bar = nullptr;
    void OnUpdate() override {
        clock_ += Time::DeltaTime();
        // fmod keeps the fraction from 0 up to but not including 1, so a full image drops back to
        // empty. With the clock at 3.5 s the radial image stands at 0.17 and the bar at 0.75.
        radial->SetFillAmount(std::fmod(clock_ / 3.0f, 1.0f));
        bar->SetFillAmount(std::fmod(clock_ / 2.0f, 1.0f));
    }

private:
    // Starts above zero so that both images are already partly filled at the beginning: 0.23 for
    // the radial one, 0.35 for the bar.
    float clock_ = 0.7f;
};

/// At the end of the frame after delay seconds, saves what was drawn, then calls done.
class SaveFrame : public Behaviour {
public:
    SaveFrame(std::string path, float delay, std::function<void()> done)
        : path_(std::move(path)), delay_(delay), done_(std::move(done)) {}
    void OnStart() override { StartRoutine(Save(path_, delay_)); }

private:
    // The path and delay are taken by value, so the suspended routine holds its own copies. done_
    // is still read through the component after both waits.
    StepRoutine Save(std::string path, float delay) {
        co_await Seconds(delay);
        // The delay may end in the middle of a frame. Waiting for that frame's end lets its
        // drawing finish before the pixels are read.
        co_await EndOfFrame{};
        // The frame is tested before it is dereferenced, so a failed capture never reaches
        // Png::Save. After a failed capture or save no line is logged here, and the routine still
        // goes on to done_.
        if (const auto frame = ScreenCapture::ReadPixels(); frame && Png::Save(path, *frame)) {
            Log::Info("Saved " + path + " (" + std::to_string(frame->width) + "x" + std::to_string(frame->height) +
                      ")");
        }
        // An empty std::function throws when called, so done is optional.
        if (done_) done_();
    }
    std::string path_;
    float delay_;
    std::function<void()> done_;
};

// Common base of AddImage and AddText. The anchor is a point of the parent, from {0, 0} at the
// bottom left to {1, 1} at the top right, and the position is an offset from it: the title's {0.5,
// 1} with {0, -40} lies 40 below the middle of the panel's top edge.
SceneObject* AddUi(Scene& scene, SceneObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchor(anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

// Returns the image rather than its object so that callers can set a fill. A caller that wants to
// hang children on it takes OwnerPointer().
Image* AddImage(Scene& scene, SceneObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                SpriteRef sprite, Rgba color) {
    auto* image = AddUi(scene, parent, name, anchor, position, size)->AddComponent<Image>(std::move(sprite));
    image->SetColor(color);
    return image;
}

Text* AddText(Scene& scene, SceneObject* parent, const char* name, Vec2 anchor, Vec2 position, const char* text,
              int size, bool bold) {
    auto* label = AddUi(scene, parent, name, anchor, position, {400, 60})->AddComponent<Text>(text);
    label->SetFontSize(size);
    label->SetBold(bold);
    return label;
}

void BuildWorld(Scene& scene) {
    SceneObject* eye = scene.CreateObject("Main Camera");
    eye->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    camera->SetOrthographicSize(5.0f);
    camera->SetBackgroundColor(Rgba::FromHex(0x141a3a));

    // Relies on the skins being numbered from 0 without gaps up to Count. Skin 9 falls in column 2
    // of row 1, at x = -0.6 and y = 2.9. A third row would land at y = 2.3, where the badges are.
    for (int skin = 0; skin < static_cast<int>(BallSkin::Count); ++skin) {
        SceneObject* ball = scene.CreateObject("skin ball");
        // Two rows of seven: there are more skins than fit across the portrait screen.
        ball->SetPosition({-1.8f + 0.6f * static_cast<float>(skin % 7), 3.5f - 0.6f * static_cast<float>(skin / 7), 0});
        ball->SetLocalScale({0.5f, 0.5f, 1});
        ball->SetRotation(static_cast<float>(skin) * 25.0f);
        ball->AddComponent<SpriteRenderer>(GameSprites::Ball(static_cast<BallSkin>(skin)))
            ->SetColor(kLevelColors[skin % std::size(kLevelColors)]);
    }
    // Steps of 0.9 from -1.8 put a fifth badge at x = 1.8, level with the last skin column; more
    // would go further right.
    for (int badge = 0; badge < static_cast<int>(BadgeKind::Count); ++badge) {
        SceneObject* powerUp = scene.CreateObject("badge");
        powerUp->SetPosition({-1.8f + 0.9f * static_cast<float>(badge), 2.3f, 0});
        powerUp->SetLocalScale({0.65f, 0.65f, 1});
        powerUp->AddComponent<SpriteRenderer>(GameSprites::Badge(static_cast<BadgeKind>(badge)));
    }

    SceneObject* mover = scene.CreateObject("circling ball");
    mover->SetLocalScale({0.35f, 0.35f, 1});
    mover->AddComponent<SpriteRenderer>(GameSprites::Ball(BallSkin::Stripe))->SetColor(kLevelColors[4]);
    auto* trail = mover->AddComponent<TrailRenderer>();
    // At Orbit's 2.4 radians a second, 0.45 s of trail covers about 1.08 radians, a sixth of the
    // round.
    trail->SetTime(0.45f);
    trail->SetStartWidth(0.3f);
    trail->SetStartColor(kLevelColors[4].WithAlpha(0.9f));
    trail->SetEndColor(kLevelColors[5].WithAlpha(0.0f));
    mover->AddComponent<Orbit>();

    ParticleSystem::Settings burst;
    burst.burstCount = 24;
    burst.startSpeed = 2.2f;
    burst.startSize = 0.14f;
    burst.startLifetime = 0.9f;
    // Bursts does the starting, so no burst goes off before a level colour has been set.
    burst.playOnAwake = false;
    SceneObject* bursts = scene.CreateObject("bursts");
    bursts->SetPosition({0, -0.2f, 0});
    bursts->AddComponent<ParticleSystem>(burst);
    bursts->AddComponent<Bursts>();

    SceneObject* words = scene.CreateObject("world text");
    words->SetPosition({0, 1.3f, 0});
    auto* text = words->AddComponent<TextMesh>();
    text->SetText("+12");
    text->SetCharacterSize(0.55f);
    text->SetColor(Rgba::FromHex(0xffe066));
}

void BuildUi(Scene& scene) {
    SceneObject* root = scene.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    for (int icon = 0; icon < static_cast<int>(IconKind::Count); ++icon) {
        AddImage(scene, root, "icon", {0, 1}, {38.0f + 42.0f * static_cast<float>(icon), -34}, {34, 34},
                 GameSprites::Icon(static_cast<IconKind>(icon)), Rgba::FromHex(0xdfe6ff));
    }
    // The sprite is made at the size of its rectangle, so the rounded corners are not stretched; a
    // new panel size needs changing in both places. The button and the bar do the same with a
    // radius of half their height, which gives them fully round ends.
    SceneObject* panel = AddImage(scene, root, "panel", {0.5f, 0}, {0, 190}, {470, 300},
                                  SpriteFactory::RoundedRect(470, 300, 36), Rgba::FromHex(0x0b1030, 0.82f))
                             ->OwnerPointer();
    AddText(scene, panel, "title", {0.5f, 1}, {0, -40}, "Vellix renderer", 34, true);

    SceneObject* button = AddImage(scene, panel, "PlayButton", {0.5f, 0.5f}, {-70, -10}, {230, 76},
                                   SpriteFactory::RoundedRect(230, 76, 38), Rgba::FromHex(0x37b24d))
                              ->OwnerPointer();
    AddImage(scene, button, "icon", {0, 0.5f}, {44, 0}, {40, 40}, GameSprites::Icon(IconKind::Play), Rgba::White());
    Text* caption = AddText(scene, button, "label", {0.5f, 0.5f}, {22, 0}, "Play", 32, true);
    auto* clicks = button->AddComponent<Button>();
    // The count lives inside the handler, which has to be mutable to raise it; the first click
    // shows "Play 1". The handler keeps a bare pointer to the caption, which is a child of the
    // button.
    clicks->AddClickHandler([caption, count = 0]() mutable { caption->SetText("Play " + std::to_string(++count)); });

    SceneObject* timer = AddImage(scene, panel, "timer back", {0.5f, 0.5f}, {130, -10}, {96, 96},
                                  SpriteFactory::Circle(96), Rgba::FromHex(0x2b3368))
                             ->OwnerPointer();
    // 84 across on a backing of 96, so a rim of 6 stays visible all round even when the fill is
    // complete.
    Image* radial = AddImage(scene, timer, "timer", {0.5f, 0.5f}, {0, 0}, {84, 84}, SpriteFactory::Circle(84),
                             Rgba::FromHex(0xffa94d));
    radial->SetFill(FillMethod::Radial360);
    AddImage(scene, timer, "diamond", {0.5f, 0.5f}, {0, 0}, {40, 40}, GameSprites::Icon(IconKind::Diamond),
             Rgba::FromHex(0x66d9e8));

    AddImage(scene, panel, "bar back", {0.5f, 0}, {0, 46}, {400, 26}, SpriteFactory::RoundedRect(400, 26, 13),
             Rgba::FromHex(0x2b3368));
    // Same place and size as the backing, so the part not yet filled shows the dark bar.
    Image* bar = AddImage(scene, panel, "bar", {0.5f, 0}, {0, 46}, {400, 26}, SpriteFactory::RoundedRect(400, 26, 13),
                          Rgba::FromHex(0x4dabf7));
    bar->SetFill(FillMethod::Horizontal);

    auto* timers = root->AddComponent<Timers>();
    timers->radial = radial;
    timers->bar = bar;
}

// An empty out means no screenshot. seconds is used only by the window run; the offscreen run has
// a fixed length.
struct Options {
    bool headless = false;
    std::string out;
    double seconds = 0.0;
};

Options Parse(int argc, char** argv) {
    Options options;
    // Only the presence of the variables counts, so one that is set but empty still leads to
    // trying a window.
    options.headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    for (int i = 1; i < argc; ++i) {
        // An option that lacks its value at the end of the line is skipped, as is an unknown
        // argument. A value that is not a number makes seconds 0.
        if (std::strcmp(argv[i], "--headless") == 0) options.headless = true;
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) options.out = argv[++i];
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) options.seconds = std::atof(argv[++i]);
    }
    // Comes after the loop so that a path given with --out wins over the default, wherever it
    // stands on the command line.
    if (options.headless && options.out.empty()) options.out = "render_example.png";
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    std::function<void()> done;
    platform::EngineSetup setup;
    // Holds references to locals of main, which outlive both drivers. The same setup serves
    // whichever driver ends up being started.
    setup.buildScene = [&options, &done](Scene& scene) {
        BuildWorld(scene);
        BuildUi(scene);
        if (!options.out.empty()) scene.CreateObject("screenshot")->AddComponent<SaveFrame>(options.out, 1.5f, done);
    };

    if (!options.headless) {
        // Scoped to this block, so a window driver that failed to open is destroyed before the
        // offscreen one is made.
        platform::WindowDriver window;
        if (window.Open()) {
            window.Start(setup);
            window.Run(options.seconds);
            return 0;
        }
        Log::Warning("No window: drawing offscreen instead");
    }
    platform::HeadlessDriver headless;
    headless.Start(setup);
    // Must run past SaveFrame's delay of 1.5 s and on to the end of that frame, or no picture is
    // written. Change the two together.
    headless.RunSeconds(1.6);
    std::printf("render_example: %llu frames drawn offscreen\n",
                static_cast<unsigned long long>(headless.GetEngine().FrameCount()));
    return 0;
}
