#pragma once
// The telemetry server, created after the font database. It exists so that
// code can ask for it; this platform serves nothing.
#include "KySystemComponent.h"

class KyTelemetryServer : public KySystemComponent {
public:
    static KyTelemetryServer* instance() { return s_instance; }
    virtual bool init() = 0;

protected:
    KyTelemetryServer() { s_instance = this; }
    ~KyTelemetryServer() override {
        if (s_instance == this) s_instance = nullptr;
    }

private:
    inline static KyTelemetryServer* s_instance = nullptr;
};
