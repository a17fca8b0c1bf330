#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/window/Application.h"

namespace platform::testing {
namespace {

/// What one frame's readers saw, and a state that follows the input as a simulation would.
struct Seen {
    Input::FrameState input;
    bool focusLost;
    int screenWidth;
    bool operator==(const Seen&) const = default;
};

/// Reads the frame's input at the simulation step and folds it into a running state.
class Observer : public EngineModule {
public:
    void Simulate(Engine&, float) override {
        seen.push_back({Input::Snapshot(), Application::FocusLost(), Screen::Width()});
        state = state * 31 + static_cast<std::uint64_t>(Input::PointerPosition().x) + (Input::KeyHeld(Key::S) ? 7 : 0);
    }
    std::vector<Seen> seen;
    std::uint64_t state = 1;
};

/// Runs the scripted frames: pointer moves and presses, a key, an overlay taking one frame, a
/// lost focus and a resize, as a player's window would send them.
void PlayScript(Engine& engine, ReplayRecorder* recorder) {
    for (int frame = 1; frame <= 130; ++frame) {
        if (frame == 3) Input::QueuePointerDown({100, 50});
        if (frame > 3 && frame < 90) Input::QueuePointerMove({100.0f + static_cast<float>(frame) * 1.5f, 50});
        if (frame == 40) Input::QueueKeyDown(Key::S);
        if (frame == 44) Input::QueueKeyUp(Key::S);
        if (frame == 90) Input::QueuePointerUp({240, 50});
        if (frame == 100) Application::ReportFocus(false);
        if (frame == 101) Application::ReportFocus(true);
        if (frame == 110) Screen::SetSize(1080, 1920);
        if (frame == 50 && recorder) recorder->Note(9, -4, "scripted");
        engine.RunFrame(engine.FixedFrameStep());
        if (frame == 20) Input::Withhold();  // too late for frame 20's readers: no effect
        Application::FrameDone();
    }
}

/// Each test has a runtime of its own: input, focus and screen start clean and go with it.
class ReplayRoundTrip : public ::testing::Test {
protected:
    Runtime runtime_;

    /// Records the script; the recorder's digest is the observer's state.
    Replay Record(std::vector<Seen>& seen) {
        Engine engine;
        engine.AddModule(std::make_unique<InputModule>());
        Observer* observer = engine.AddModule(std::make_unique<Observer>());
        std::optional<Replay> finished;
        ReplayRecorder::Hooks hooks;
        hooks.digest = [observer] { return observer->state; };
        hooks.score = [observer] { return static_cast<std::int64_t>(observer->state % 1000); };
        hooks.finished = [&finished](Replay&& replay) { finished = std::move(replay); };
        ReplayRecorder* recorder = engine.AddModule(std::make_unique<ReplayRecorder>(std::move(hooks)));
        Replay header;
        header.startFrame = engine.FrameCount();
        recorder->BeginTape(header);
        PlayScript(engine, recorder);
        recorder->FinishNow();
        seen = observer->seen;
        return finished.value_or(Replay{});
    }

    /// Plays replay on a fresh engine with no input of its own; returns what its readers saw.
    std::vector<Seen> Play(const Replay& replay, std::vector<ReplayEvent>& taken, bool& verified,
                           std::optional<std::uint32_t>& divergedAt, std::uint64_t drift = 0) {
        Screen::SetSize(320, 200);
        Engine engine;
        Observer* observer = nullptr;
        ReplayPlayer::Hooks hooks;
        hooks.digest = [&observer, drift] { return observer->state + drift; };
        hooks.score = [&observer] { return static_cast<std::int64_t>(observer->state % 1000); };
        hooks.deliver = [&taken](const ReplayEvent& event) {
            taken.push_back(event);
            return true;
        };
        ReplayPlayer* player = engine.AddModule(std::make_unique<ReplayPlayer>(replay, std::move(hooks)));
        engine.AddModule(std::make_unique<InputModule>());
        observer = engine.AddModule(std::make_unique<Observer>());
        while (!player->Finished()) {
            Input::QueuePointerMove({999, 999});  // a live pointer is not what the run saw
            engine.RunFrame(engine.FixedFrameStep());
            Input::Withhold();
            Application::FrameDone();
        }
        verified = player->Verified();
        divergedAt = player->DivergedAt();
        return observer->seen;
    }
};

TEST_F(ReplayRoundTrip, APlayedBackRunSeesEveryFrameAsTheRecordedOneDid) {
    std::vector<Seen> recordedSeen;
    const Replay replay = Record(recordedSeen);
    ASSERT_EQ(replay.frameCount, 130u);
    EXPECT_EQ(replay.checkpoints.size(), 3u) << "at 60, 120 and the end";
    std::vector<ReplayEvent> taken;
    bool verified = false;
    std::optional<std::uint32_t> divergedAt;
    const std::vector<Seen> playedSeen = Play(replay, taken, verified, divergedAt);
    EXPECT_EQ(playedSeen, recordedSeen);
    EXPECT_TRUE(verified);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].frame, 49u) << "noted before the 50th step ran";
    EXPECT_EQ(taken[0].value, -4);
    EXPECT_EQ(taken[0].text, "scripted");
    EXPECT_TRUE(recordedSeen[99].focusLost);
    EXPECT_EQ(recordedSeen[110].screenWidth, 1080);
}

TEST_F(ReplayRoundTrip, ADifferentSimulationDivergesAtTheFirstCheckpoint) {
    std::vector<Seen> recordedSeen;
    const Replay replay = Record(recordedSeen);
    std::vector<ReplayEvent> taken;
    bool verified = true;
    std::optional<std::uint32_t> divergedAt;
    Play(replay, taken, verified, divergedAt, /*drift=*/1);
    EXPECT_FALSE(verified);
    EXPECT_EQ(divergedAt, 60u);
}

TEST_F(ReplayRoundTrip, AnEventTheGameAsksForIsTakenOnlyAtItsStep) {
    Replay replay;
    replay.frameCount = 0;
    replay.events = {{0, 3, 1, ""}};
    Engine engine;
    ReplayPlayer player(replay, {});
    EXPECT_FALSE(player.Take(4)) << "another kind";
    EXPECT_EQ(player.DivergedAt(), 0u);
    ReplayPlayer again(replay, {});
    const auto taken = again.Take(3);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->value, 1);
    EXPECT_FALSE(again.DivergedAt());
}

}  // namespace
}  // namespace platform::testing
