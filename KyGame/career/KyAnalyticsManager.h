#pragma once
// Base of the analytics service: receives named game events with a parameter
// object (level-ups, purchases, first finishes). The platform's class is
// created in its place in the game list. Main thread only.
#include "KySystemComponent.h"

#include <string>

class KyJsonContainer;

class KyAnalyticsManager : public KySystemComponent {
public:
    static KyAnalyticsManager* instance() { return s_instance; }

    virtual bool init() { return true; }
    virtual void logEvent(const std::string& name, const KyJsonContainer& params) = 0;

    // Hands the event to the analytics service; nothing without one.
    static void logAnalyticEvent(const std::string& name, const KyJsonContainer& params);

protected:
    KyAnalyticsManager() { s_instance = this; }
    ~KyAnalyticsManager() override {
        if (s_instance == this) s_instance = nullptr;
    }
    void clearInstance() {
        if (s_instance == this) s_instance = nullptr;
    }

private:
    inline static KyAnalyticsManager* s_instance = nullptr;
};
