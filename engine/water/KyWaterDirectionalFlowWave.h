#pragma once
// A current: a constant water velocity inside a turned rectangle, fading
// linearly towards its edges. Changes no height, slope or foam, so queries
// in the render layout never see it.
#include "KyMatrix.h"
#include "KyWaterWave.h"

struct KyWaterDirectionalFlowWaveDesc {
    KyVector3 position;
    float rotationZ = 0.0f;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    KyVector3 flowVelocity;  // world axes, m/s
    float longitudinalDecayRatio = 0.0f;
    float lateralDecayRatio = 0.0f;
};

class KyWaterDirectionalFlowWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterDirectionalFlowWave", &KyWaterWave::kTypeRecord};

    explicit KyWaterDirectionalFlowWave(const KyWaterDirectionalFlowWaveDesc& desc);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void modify(const KyWaterDirectionalFlowWaveDesc& desc);

    bool tick(float) override { return refCount != 1; }
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;

    const KyWaterDirectionalFlowWaveDesc& getDesc() const { return m_desc; }

private:
    void setDesc(const KyWaterDirectionalFlowWaveDesc& desc);

    KyWaterDirectionalFlowWaveDesc m_desc;
    KyMatrix m_inverse;
    bool m_empty = true;
};
