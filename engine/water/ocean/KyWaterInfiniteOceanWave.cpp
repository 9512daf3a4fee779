/*
 * Evaluates the base class's ocean field around the origin with a default Fade.
 */
#include "KyWaterInfiniteOceanWave.h"

void KyWaterInfiniteOceanWave::getSurfaceData(KyWaterSurfaceDataParams& params) const {
    evaluate(params, 0.0f, 0.0f, [](float, float) { return Fade{}; });
}
