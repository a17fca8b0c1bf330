#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Screen.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/prefs/Prefs.h"

namespace platform {
namespace {

// Who went when: the records below write their name here as they are destroyed.
std::vector<std::string>& Departures() {
    static std::vector<std::string> departures;
    return departures;
}

struct First {
    ~First() { Departures().push_back("first"); }
};
struct Second {
    ~Second() { Departures().push_back("second"); }
};
// Uses another record on its way out, which the runtime makes and destroys after it.
struct Reaching {
    ~Reaching() {
        Runtime::Current().Get<First>();
        Departures().push_back("reaching");
    }
};

// A runtime is current for its lifetime and hands back to the one before; what a façade kept in
// the outer one is there again, untouched by what the inner one saw.
TEST(RuntimeTest, AnInnerRuntimeStartsCleanAndTheOuterOneComesBackAsItWas) {
    Runtime outer;
    Screen::SetSize(1080, 1920);
    Prefs::Store().SetInt("KEPT", 7);
    Random::Shared().Seed(11);
    const int outerDraw = Random::Shared().Range(0, 1000000);
    PhysicsLayers::Define(8, "Ball");
    PhysicsLayers::SetCollision(8, 8, false);
    const LogCapture quiet;
    Log::Info("a line of the outer runtime");
    {
        Runtime inner;
        EXPECT_EQ(&Runtime::Current(), &inner);
        EXPECT_EQ(Screen::Width(), 540) << "the start-up size";
        EXPECT_EQ(Prefs::Store().GetInt("KEPT", -1), -1);
        Screen::SetSize(100, 200);
        Prefs::Store().SetInt("KEPT", 1);
        Random::Shared().Seed(11);
        EXPECT_EQ(Random::Shared().Range(0, 1000000), outerDraw) << "the same seed, the same stream";
        EXPECT_EQ(PhysicsLayers::NameToLayer("Ball"), -1);
        EXPECT_EQ(PhysicsLayers::LayerToName(0), "Default");
        EXPECT_TRUE(PhysicsLayers::Collides(8, 8));
        PhysicsLayers::Define(8, "Other");
        EXPECT_FALSE(Log::Contains("a line of the outer runtime")) << "the log reads from the runtime's making";
        Log::Info("a line of the inner runtime");
        EXPECT_TRUE(Log::Contains("a line of the inner runtime"));
    }
    EXPECT_EQ(&Runtime::Current(), &outer);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Prefs::Store().GetInt("KEPT", -1), 7);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Ball"), 8);
    EXPECT_FALSE(PhysicsLayers::Collides(8, 8));
    EXPECT_TRUE(Log::Contains("a line of the outer runtime"));
    EXPECT_TRUE(Log::Contains("a line of the inner runtime")) << "what the inner one wrote stays";
}

// Records go in the reverse order of their making, each once, and a record one of them makes on
// its way out goes too (AddressSanitizer's leak check sees one left behind).
TEST(RuntimeTest, RecordsGoLastMadeFirstAndOnesMadeOnTheWayOutGoToo) {
    Departures().clear();
    {
        Runtime runtime;
        runtime.Get<Second>();
        runtime.Get<Reaching>();
        EXPECT_EQ(&runtime.Get<Second>(), &runtime.Get<Second>()) << "one record of a type";
    }
    EXPECT_EQ(Departures(), (std::vector<std::string>{"reaching", "first", "second"}));
}

}  // namespace
}  // namespace platform
