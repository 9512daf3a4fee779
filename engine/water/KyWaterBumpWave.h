#pragma once
// A smooth hump across a turned rectangle: crest H on the local centre line
// ly = 0, down to 0 at ly = +-1, faded across local X. Height (and slope)
// only; static.
#include "KyMatrix.h"
#include "KyWaterWave.h"

struct KyWaterBumpWaveDesc {
    KyVector3 position;
    float rotationZ = 0.0f;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float maxHeight = 0.0f;
    float lateralDecayRatio = 0.0f;
};

class KyWaterBumpWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterBumpWave", &KyWaterWave::kTypeRecord};

    explicit KyWaterBumpWave(const KyWaterBumpWaveDesc& desc);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void modify(const KyWaterBumpWaveDesc& desc);

    bool tick(float) override { return refCount != 1; }
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;
    void debugDraw2d() const override;

private:
    void setDesc(const KyWaterBumpWaveDesc& desc);

    KyWaterBumpWaveDesc m_desc;
    KyMatrix m_inverse;
    bool m_empty = true;
};
