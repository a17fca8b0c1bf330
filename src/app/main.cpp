// Vellix: parses the command line and runs the game in a window or headless.
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "platform/core/Runtime.h"

int main(int argc, char** argv) {
    // The process's state, first of all and until the very end.
    platform::Runtime runtime;
    const vellix::CommandLine line = vellix::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (line.exitNow) return *line.exitNow;
    vellix::GameApp app(line.options);
    return app.Run();
}
