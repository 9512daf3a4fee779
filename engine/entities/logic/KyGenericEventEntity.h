#pragma once
// Program-wide named events for script graphs: "Broadcast" sends
// "OnGenericEvent" carrying "Event Name" to every listener at once, and
// every generic event entity whose "Event Name" equals the carried name
// (byte for byte; the broadcaster included) fires "OnReceived". Listens
// from post-load to pre-release.
#include "KyEntity.h"

#include <string>

class KyScriptComponent;

class KyGenericEventEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyGenericEventEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    void broadcast();
    const std::string& getEventName() const { return m_eventName; }

private:
    void onGenericEvent(const KyParams& params);

    std::string m_eventName;
    KyScriptComponent* m_script;
};
