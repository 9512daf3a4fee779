#pragma once
// Hands the analytics component the event "Event Name" with one string
// parameter {"Param Name": "Param Value"}. With "One Shot" (the default)
// only the first trigger of the node's life logs.
// Main thread only.
#include "KyGameActionEntity.h"

#include <string>

class KyLogAnalyticEventEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyLogAnalyticEventEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    std::string eventName, paramName, paramValue;
    bool oneShot = true;
    bool isSent() const { return m_sent; }

private:
    bool m_sent = false;
};
