// kywebservice: the game's web service on 127.0.0.1 for runs on loopback.
//   kywebservice [--port N] [--region CODE] [--key HEX32 --iv HEX32]
//                [--data FILE | --memory]
// Prints "kywebservice listening on 127.0.0.1:PORT" once it accepts
// requests; SIGINT or SIGTERM stops it. Boards and files are kept in the
// data file (default $XDG_DATA_HOME/ostrel/WebService.json, or under
// ~/.local/share) between runs, or only in memory with --memory.
#include "KyLoopbackHttpServer.h"
#include "KyLoopbackWebService.h"
#include "KyWebServiceRoutes.h"

#include <signal.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool webServiceParseHex(const std::string& text, uint8_t* out) {
    if (text.size() != 32) return false;
    for (size_t i = 0; i < 16; ++i) {
        char pair[3] = {text[2 * i], text[2 * i + 1], 0};
        char* end = nullptr;
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        out[i] = uint8_t(std::strtoul(pair, &end, 16));
    }
    return true;
}

std::string webServiceDefaultDataFile() {
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) base = data;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
    else return std::string();
    return base + "/ostrel/WebService.json";
}

int webServiceUsage() {
    std::fprintf(stderr,
                 "usage: kywebservice [--port N] [--region CODE] [--key HEX32 --iv HEX32] [--data FILE | --memory]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    long port = 0;
    std::string region = "eu";
    uint8_t key[16], iv[16];
    std::memcpy(key, KyLoopbackWebService::kTestKey, 16);
    std::memcpy(iv, KyLoopbackWebService::kTestIv, 16);
    std::string dataFile;
    bool memory = false;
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
        } else if ((arg == "--key" || arg == "--iv") && i + 1 < argc) {
            if (!webServiceParseHex(argv[++i], arg == "--key" ? key : iv)) {
                std::fprintf(stderr, "kywebservice: %s needs 32 hexadecimal digits\n", arg.c_str());
                return 2;
            }
        } else if (arg == "--data" && i + 1 < argc) {
            dataFile = argv[++i];
        } else if (arg == "--memory") {
            memory = true;
        } else {
            return webServiceUsage();
        }
    }
    if (memory) dataFile.clear();
    else if (dataFile.empty()) dataFile = webServiceDefaultDataFile();

    // The signals are taken by sigwait below, on this thread only.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    KyLoopbackWebService service(key, iv, dataFile);
    KyLoopbackHttpServer server(404, "", false, uint16_t(port));
    if (!server.isBound()) {
        std::fprintf(stderr, "kywebservice: port %ld is taken\n", port);
        return 1;
    }
    server.setKeepReceived(false);
    KyWebServiceRoutes::addRegion(server, region);
    service.attach(server);
    std::printf("kywebservice listening on 127.0.0.1:%u\n", unsigned(server.port()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
