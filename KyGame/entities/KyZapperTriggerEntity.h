#pragma once
// A trigger plane that speeds up boats crossing it too slowly: after the
// plane has fired its output, a boat whose velocity along the plane's world
// Y axis is positive but below "Zap Speed Factor" x its top speed with
// boost is brought up to that speed along Y (the other components kept)
// and plays its boost sound. Main thread only.
#include "KyTriggerPlaneEntity.h"
#include "KyVector3.h"

class KyZapperTriggerEntity : public KyTriggerPlaneEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyZapperTriggerEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onTrigger(KyEntity* instigator, bool entering) override;

    // The velocity a crossing leaves with: `v` raised along the unit `axis`
    // to `zapSpeed` when its positive component along it is below; else `v`.
    static KyVector3 zappedVelocity(const KyVector3& v, const KyVector3& axis, float zapSpeed);

    float zapSpeedFactor = 1.2f;
};
