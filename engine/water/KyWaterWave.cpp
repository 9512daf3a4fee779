/*
 * Stores the bind flags and unregisters a wave as it is destroyed.
 */
#include "KyWaterWave.h"

#include "KyWater.h"

KyWaterWave::KyWaterWave(uint32_t flags) : bindFlags(flags) {}

KyWaterWave::~KyWaterWave() {
    if (KyWater* water = KyWater::instance()) water->removeWave(this);
}
