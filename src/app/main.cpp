// Placeholder until the game exists: runs the runtime headless for a few frames.
#include <cstdio>

#include "platform/engine/Engine.h"

int main() {
    platform::Engine engine;
    engine.LoadScene();
    engine.RunFrames(60);
    std::printf("Vellix runtime: %llu frames run\n", static_cast<unsigned long long>(engine.FrameCount()));
    return 0;
}
