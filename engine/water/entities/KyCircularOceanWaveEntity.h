#pragma once
// The ocean swell on a disc of "Radius" metres around the entity, fading
// out towards the rim from "Decay Ratio %" of the radius on. Only the
// entity's position reaches the wave.
#include "KyBaseOceanWaveEntity.h"
#include "KyWaterCircularOceanWave.h"

class KyCircularOceanWaveEntity : public KyBaseOceanWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyCircularOceanWaveEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyWaterCircularOceanWaveDesc makeDesc() const;

protected:
    KyWaterWave* makeWave(KyWater& water) override;
    void modifyWave() override;
    void updateLayoutBounds() override;
    void drawSelected(const Ky3dLayoutDrawParams& params) override;

private:
    float m_radius = 100.0f;     // metres
    float m_decayRatio = 0.9f;   // fraction of the radius
};
