#pragma once
// The analytics service of this platform: events are formatted and dropped,
// nothing is sent.
#include "KyAnalyticsManager.h"

class KyStubAnalyticsManager final : public KyAnalyticsManager {
public:
    static constexpr const char* kComponentName = "KyStubAnalyticsManager";

    static KyStubAnalyticsManager* create() { return new KyStubAnalyticsManager(); }
    void resetInstance() override { clearInstance(); }
    const char* getComponentName() const override { return kComponentName; }

    // Writes the parameters as compact JSON text and discards it.
    void logEvent(const std::string& name, const KyJsonContainer& params) override;
};
