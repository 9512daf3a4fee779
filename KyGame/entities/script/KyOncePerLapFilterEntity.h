#pragma once
// Passes on ("In" to "Out") an event naming a racing boat only when the
// boat's lap is above every lap seen before, so each lap passes once, for
// the first boat to reach it. Nuisance boats pass nothing.
#include "KyEntity.h"
#include <cstdint>

class KyScriptComponent;

class KyOncePerLapFilterEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyOncePerLapFilterEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    int32_t getHighestLap() const { return m_highestLap; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onIn(const KyParams& params);

    KyScriptComponent* m_script;
    int32_t m_highestLap = -1;
};
