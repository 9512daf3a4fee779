#pragma once
// Sorts events that name a racing boat by its lap: fires "Lap1" to "Lap5"
// (nothing for other laps) and then "LastLap" when the lap is the race's
// last, or on every lap of a point-to-point track. Nuisance boats pass
// nothing.
#include "KyEntity.h"

class KyScriptComponent;

class KyIsLapFilterEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyIsLapFilterEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onIn(const KyParams& params);

    KyScriptComponent* m_script;
};
