#pragma once
// The paths the loopback web service answers, each set on the server by a
// function of its own; a path not set gets 404.
#include <string>

class KyLoopbackHttpServer;

class KyWebServiceRoutes {
public:
    static constexpr const char* kRegionPath = "/misc/get_photon_region";

    // The region of every caller: {"Region": region}.
    static void addRegion(KyLoopbackHttpServer& server, const std::string& region);
};
