#pragma once
// A funnel around a point: a flat bottom D below the level inside Ri, a
// square-root wall up to the level at Ro, foam on the bottom fading over the
// wall, and water swirling (anticlockwise for a positive angular speed) and
// running down the wall. A record with Ri >= Ro, or a point where the wall
// profile is flat (q = 0), adds no slope or flow there rather than dividing
// by zero; with Ri >= Ro the record adds nothing at all.
#include "KyWaterWave.h"

struct KyWaterWhirlpoolWaveDesc {
    KyVector3 position;
    float outerRadius = 0.0f;
    float innerRadius = 0.0f;
    float depth = 0.0f;
    float angularSpeed = 0.0f;
    float linearSpeed = 0.0f;
    float foaminess = 0.0f;
};

class KyWaterWhirlpoolWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterWhirlpoolWave", &KyWaterWave::kTypeRecord};

    explicit KyWaterWhirlpoolWave(const KyWaterWhirlpoolWaveDesc& desc);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void modify(const KyWaterWhirlpoolWaveDesc& desc);

    bool tick(float dt) override {
        m_time += dt;
        return refCount != 1;
    }
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;
    void debugDraw2d() const override;
    void debugDraw3d(const KyCamera& camera) const override;

    const KyWaterWhirlpoolWaveDesc& getDesc() const { return m_desc; }

private:
    void setDesc(const KyWaterWhirlpoolWaveDesc& desc);

    KyWaterWhirlpoolWaveDesc m_desc;
    float m_time = 0.0f;
};
