// Vellix: parses the command line and runs the game in a window or headless.
#include "app/GameApp.h"

int main(int argc, char** argv) {
    vellix::GameApp app(vellix::ParseCommandLine(argc, argv));
    return app.Run();
}
