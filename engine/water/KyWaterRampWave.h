#pragma once
// Tilts the surfaces holding its centre into a ramp rising size.z along local
// +Y, with eased, level ends over the transition ratio T of each half, and
// makes the water run down it. It binds by its centre and applies to every
// vertex of those surfaces. A record with T outside (0, 2) would divide by
// zero and adds nothing.
#include "KyMatrix.h"
#include "KyWaterWave.h"

struct KyWaterRampWaveDesc {
    KyVector3 position;
    KyVector3 size;  // x across, y along the slope, z the total rise
    float rotationZ = 0.0f;
    float transitionRatio = 0.0f;
    float flowSpeed = 0.0f;
};

class KyWaterRampWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterRampWave", &KyWaterWave::kTypeRecord};

    explicit KyWaterRampWave(const KyWaterRampWaveDesc& desc);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void modify(const KyWaterRampWaveDesc& desc);

    bool tick(float) override { return refCount != 1; }
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;
    void debugDraw2d() const override;

    float getEaseFactor() const { return m_k; }
    float getMiddleSlope() const { return m_sm; }

private:
    void setDesc(const KyWaterRampWaveDesc& desc);

    KyWaterRampWaveDesc m_desc;
    KyMatrix m_inverse;
    float m_k = 0.0f, m_sm = 0.0f, m_gx = 0.0f, m_gy = 0.0f;
    KyVector3 m_vMid, m_vEnd;
    bool m_empty = true;
};
