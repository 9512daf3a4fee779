#pragma once
// Drafting: told of the wakes at a boat's bow by the water's wake
// enumeration, keeps the best score of a full wake that covers the probe.
// A wake scores by how well its direction at the probe matches the boat's
// travel (negative alignment counts 0) times its freshness there: 1 up to
// 0.1 s old, falling to 0 at 1 s. Foam-only wakes raise no draft. Any
// thread that may query the water (it only reads the waves).
#include "KyWater.h"
#include "KyWaterWakeWave.h"

class KyBestWakeFinder final : public KyWater::KyWakeWaveEnumCB {
public:
    // probe: the bow (world, only x and y used); direction: the unit
    // horizontal travel direction.
    KyBestWakeFinder(float probeX, float probeY, float directionX, float directionY)
        : m_probeX(probeX), m_probeY(probeY), m_directionX(directionX), m_directionY(directionY) {}

    void onWakeWave(KyWaterWakeWave* wave, float distanceSq) override;
    void onFlatWakeWave(KyWaterFlatWakeWave*, float) override {}
    // The same for KyWater::forEachWakeWave, without the virtual calls.
    void visit(KyWaterWave* wave, bool full, float distanceSq) {
        if (full) onWakeWave(static_cast<KyWaterWakeWave*>(wave), distanceSq);
    }

    // clamp(d . travel, 0, 1) x clamp((1 - age) / 0.9, 0, 1).
    static float score(float wakeX, float wakeY, float travelX, float travelY, float age);

    float getBest() const { return m_best; }

private:
    float m_probeX, m_probeY;
    float m_directionX, m_directionY;
    float m_best = 0.0f;
};
