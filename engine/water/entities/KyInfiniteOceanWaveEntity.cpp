/*
 * Builds one description from the shared ocean properties and uses it both to create the wave and
 * to modify a running one, so the two can never work from different fields.
 */
#include "KyInfiniteOceanWaveEntity.h"

#include "KyWater.h"

const KyTypeRecord KyInfiniteOceanWaveEntity::kTypeRecord{"KyInfiniteOceanWaveEntity",
                                                          &KyBaseOceanWaveEntity::kTypeRecord};

KyWaterBaseOceanWaveDesc KyInfiniteOceanWaveEntity::makeDesc() const {
    KyWaterBaseOceanWaveDesc d;
    fillBaseDesc(d);
    return d;
}

KyWaterWave* KyInfiniteOceanWaveEntity::makeWave(KyWater& water) { return water.createInfiniteOceanWave(makeDesc()); }

void KyInfiniteOceanWaveEntity::modifyWave() { wave<KyWaterInfiniteOceanWave>()->modify(makeDesc()); }
