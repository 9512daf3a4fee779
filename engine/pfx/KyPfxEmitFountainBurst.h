#pragma once
// Base of the burst emitters: once per start of the system instance, on the
// first tick at which its time has reached "Spawn Delay", a burst creates
// "Particle Count" particles at once, each drawn between the Min and Max
// properties like a fountain's, then the extras its pattern's particles
// need. Abstract; the members are registered for their patterns.
#include "KyColor.h"
#include "KyPfxProcess.h"
#include "KyPfxRange.h"
#include "KyVector3.h"

class KyPfxEmitFountainBurst : public KyPfxProcess {
public:
    static const KyTypeRecord kTypeRecord;

    struct Params : KyPfxEmitRanges {
        int particleCount = 10;
        float spawnDelay = 0.0f;  // seconds of system time
    };

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const Params& getParams() const { return m_params; }

protected:
    KyPfxEmitFountainBurst();

private:
    Params m_params;
};
