#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include <iostream>

#include "board/BoardAdmin.h"
#include "board/BoardServer.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "admin") {
        return board::BoardAdmin::Run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    }
    int exitCode = 0;
    auto config = board::BoardConfig::FromCommandLine(argc, argv, exitCode);
    if (!config) return exitCode;
    // SIGINT and SIGTERM are taken by a thread of their own (every other thread blocks them),
    // which stops the server outside any signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    board::BoardServer server(*config);
    if (!server.Bind()) {
        std::fprintf(stderr, "vellix-board: cannot listen on %s:%d\n", config->listenAddress.c_str(), config->port);
        return 1;
    }
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    std::fprintf(stderr, "vellix-board: listening on %s:%d, Redis at %s:%d\n", config->listenAddress.c_str(),
                 server.Port(), config->redisHost.c_str(), config->redisPort);
    server.Serve();
    // Serving also ends when listening fails; wake the stopper so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::fprintf(stderr, "vellix-board: stopped\n");
    return 0;
}
