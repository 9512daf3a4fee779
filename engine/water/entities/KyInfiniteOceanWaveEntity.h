#pragma once
// The ocean swell everywhere on the water, without a fade. The entity's
// transform does not reach the wave: moving it changes nothing. It has no
// layout outline.
#include "KyBaseOceanWaveEntity.h"
#include "KyWaterInfiniteOceanWave.h"

class KyInfiniteOceanWaveEntity : public KyBaseOceanWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyInfiniteOceanWaveEntity() : KyBaseOceanWaveEntity(false, 0) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyWaterBaseOceanWaveDesc makeDesc() const;

protected:
    KyWaterWave* makeWave(KyWater& water) override;
    void modifyWave() override;
};
