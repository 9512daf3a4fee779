#pragma once
// This platform's telemetry server: init succeeds and nothing is served.
#include "KyTelemetryServer.h"

class KyTelemetryServerImpl final : public KySystemComponentT<KyTelemetryServerImpl, KyTelemetryServer> {
public:
    static constexpr const char* kComponentName = "KyTelemetryServerImpl";
    bool init() override { return true; }
};
