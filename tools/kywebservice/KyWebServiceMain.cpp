// kywebservice: the game's web service on 127.0.0.1 for runs on loopback.
//   kywebservice [--port N] [--region CODE]
// Prints "kywebservice listening on 127.0.0.1:PORT" once it accepts
// requests; SIGINT or SIGTERM stops it.
#include "KyLoopbackHttpServer.h"
#include "KyWebServiceRoutes.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    long port = 0;
    std::string region = "eu";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (!end || *end || port < 0 || port > 65535) {
                std::fprintf(stderr, "kywebservice: bad port %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--region" && i + 1 < argc) {
            region = argv[++i];
        } else {
            std::fprintf(stderr, "usage: kywebservice [--port N] [--region CODE]\n");
            return 2;
        }
    }
    // The signals are taken by sigwait below, on this thread only.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    KyLoopbackHttpServer server(404, "", false, uint16_t(port));
    if (!server.isBound()) {
        std::fprintf(stderr, "kywebservice: port %ld is taken\n", port);
        return 1;
    }
    KyWebServiceRoutes::addRegion(server, region);
    std::printf("kywebservice listening on 127.0.0.1:%u\n", unsigned(server.port()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
