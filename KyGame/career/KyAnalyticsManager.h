#pragma once
// Base of the analytics service: receives named game events with a parameter
// object (level-ups, purchases, first finishes). The platform's class is
// created in its place in the game list. The two posts to the web service,
// the sign-in record and the career result, need no instance: they go
// through the web service's request form and their answers are never read.
// Main thread only.
#include "KySystemComponent.h"

#include <cstdint>
#include <string>

class KyJsonContainer;

class KyAnalyticsManager : public KySystemComponent {
public:
    static constexpr const char* kSignedInPath = "/analytics/record_signed_in";
    static constexpr const char* kCareerResultPath = "/playtest/career_result";

    // One finished racer as the game saw it; the profile's numbers are read
    // by the caller (the game manager is above this library).
    struct CareerResult {
        bool human = false;     // the driver answers isHuman (human or remote)
        std::string eventName;  // the game configuration's event name
        int32_t place = 0;      // 1 = first
        int32_t score = 0;      // stunt score
        int32_t misses = 0;     // missed slalom gates
        std::string boat;
        float accel = 0.0f, speed = 0.0f, handling = 0.0f, boost = 0.0f;
        int32_t experience = 0, currency = 0, level = 0;
    };

    static KyAnalyticsManager* instance() { return s_instance; }

    virtual bool init() { return true; }
    virtual void logEvent(const std::string& name, const KyJsonContainer& params) = 0;

    // Hands the event to the analytics service; nothing without one.
    static void logAnalyticEvent(const std::string& name, const KyJsonContainer& params);

    // {"AuthType", "AuthID"} of the signed-in player; false when nothing was
    // sent (not signed in, no address, an id that does not encipher).
    static bool recordSignedIn();
    // Sent only for a human racer, with an event name and a gamer tag that
    // are not empty; false when nothing was sent.
    static bool recordCareerResult(const CareerResult& result);
    // The career-result body (members in the object's own order).
    static void buildCareerResult(const CareerResult& result, const std::string& gamerTag,
                                  const std::string& version, KyJsonContainer& out);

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
