#pragma once
// An endless source of concentric waves around a point, amplitude falling
// linearly from magnitude at rangeStart to 0 at rangeEnd. A record with a
// zero speed, magnitude or range width adds nothing.
#include "KyWaterWave.h"

struct KyWaterInfinitePointWaveDesc {
    KyVector3 position;
    float magnitude = 1.0f;
    float rangeStart = 1.0f;
    float rangeEnd = 20.0f;
    float speed = 10.0f;
    float frequency = 5.0f;  // rad/s
    float foaminess = 1.0f;
};

class KyWaterInfinitePointWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterInfinitePointWave", &KyWaterWave::kTypeRecord};

    explicit KyWaterInfinitePointWave(const KyWaterInfinitePointWaveDesc& desc);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // The wave time runs on.
    void modify(const KyWaterInfinitePointWaveDesc& desc);

    bool tick(float dt) override;
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;
    void debugDraw2d() const override;

private:
    void setDesc(const KyWaterInfinitePointWaveDesc& desc);

    KyWaterInfinitePointWaveDesc m_desc;
    float m_time = 0.0f;
    float m_invSpeed = 0.0f, m_invRangeStart = 0.0f, m_invRange = 0.0f, m_invMagnitude = 0.0f;
    bool m_empty = true;
};
