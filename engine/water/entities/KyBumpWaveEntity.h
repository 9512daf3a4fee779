#pragma once
// Raises a smooth hump (KyWaterBumpWave) across a rectangle sized by the
// entity's scale X (width) and Y (length over the crest) and turned by its
// rotation about Z, for the whole life of its project.
#include "KyWaterBumpWave.h"
#include "KyWaveEntity.h"

class KyBumpWaveEntity : public KyWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyBumpWaveEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyWaterBumpWaveDesc makeDesc() const;

protected:
    KyWaterWave* makeWave(KyWater& water) override;
    void modifyWave() override;
    void updateLayoutBounds() override;
    void drawSelected(const Ky3dLayoutDrawParams& params) override;

private:
    float m_maxHeight = 1.0f;  // metres, the crest
    float m_lateralDecayRatio = 0.5f;
};
