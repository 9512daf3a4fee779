#pragma once
// The ocean swell on an axis-aligned rectangle centred on the entity and
// sized by its world scale X and Y, fading out towards the edges from
// "Decay Ratio X %" and "Decay Ratio Y %" of the half extents on. Position
// and scale X and Y reach the wave; a turn does not.
#include "KyBaseOceanWaveEntity.h"
#include "KyWaterRectangularOceanWave.h"

class KyRectangularOceanWaveEntity : public KyBaseOceanWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyRectangularOceanWaveEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyWaterRectangularOceanWaveDesc makeDesc() const;

protected:
    KyWaterWave* makeWave(KyWater& water) override;
    void modifyWave() override;
    void updateLayoutBounds() override;
    void drawSelected(const Ky3dLayoutDrawParams& params) override;

private:
    float m_decayRatioX = 0.9f;  // fractions of the half extents
    float m_decayRatioY = 0.9f;
};
