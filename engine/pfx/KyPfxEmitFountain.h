#pragma once
// Base of the continuous emitters: while the system instance runs, a
// fountain creates "Spawn Per Second" particles a second (up to "Max Spawn
// Count" per start when that is above 0), each with lifespan, colour, scale,
// position and velocity drawn between the Min and Max properties from the
// engine's global generator, then the extras its pattern's particles need.
// Abstract; the members are registered for their patterns.
#include "KyColor.h"
#include "KyPfxProcess.h"
#include "KyPfxRange.h"
#include "KyVector3.h"

class KyPfxEmitFountain : public KyPfxProcess {
public:
    static const KyTypeRecord kTypeRecord;

    struct Params : KyPfxEmitRanges {
        float spawnPerSecond = 10.0f;
        int maxSpawnCount = 0;  // per start; 0 = no limit
    };

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const Params& getParams() const { return m_params; }

protected:
    KyPfxEmitFountain();

private:
    Params m_params;
};
