#pragma once
// The game's web service on loopback for one test: the HTTP client
// component, the loopback server answering the service's paths with the
// tests' key, and the game's web-service settings pointed at it (cleared
// again at the end). Transfers are real: waitFor polls a condition while
// they run.
#include "KyCurlHttpClient.h"
#include "KyLoopbackHttpServer.h"
#include "KyLoopbackWebService.h"
#include "KyScopedComponent.h"
#include "KyWebService.h"

#include <chrono>
#include <thread>

class KyTestWebService {
public:
    KyTestWebService() {
        http.create()->init();
        service.attach(server);
        KyWebService::current().configure(server.url(""), KyLoopbackWebService::kTestKey,
                                          KyLoopbackWebService::kTestIv);
    }
    ~KyTestWebService() { KyWebService::current().clear(); }

    // Until `done()` holds, at most `ms` milliseconds; answers done().
    template <typename Done>
    static bool waitFor(Done done, int ms = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    KyLoopbackWebService service;  // outlives the server's thread
    KyLoopbackHttpServer server{404, ""};
    KyScopedComponent<KyCurlHttpClient> http;
};
