#pragma once
// A raised ring sector banking the water on the outside of a bend: between
// Ri and Ro a raised-cosine profile of crest H midway, over the angle
// angularSize centred on the middle direction (-sin rotationZ, cos
// rotationZ), faded towards its angular edges. Height (and slope) only;
// static. A record with Ri >= Ro adds nothing; a negative decay ratio counts
// as 0.
#include "KyWaterWave.h"

struct KyWaterBankedTurnWaveDesc {
    KyVector3 position;
    float rotationZ = 0.0f;
    float outerRadius = 0.0f;
    float innerRadius = 0.0f;
    float height = 0.0f;
    float angularSize = 0.0f;
    float angularDecayRatio = 0.0f;
};

class KyWaterBankedTurnWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterBankedTurnWave", &KyWaterWave::kTypeRecord};

    explicit KyWaterBankedTurnWave(const KyWaterBankedTurnWaveDesc& desc);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void modify(const KyWaterBankedTurnWaveDesc& desc);

    bool tick(float) override { return refCount != 1; }
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;
    void debugDraw2d() const override;
    void debugDraw3d(const KyCamera& camera) const override;

private:
    void setDesc(const KyWaterBankedTurnWaveDesc& desc);

    KyWaterBankedTurnWaveDesc m_desc;
    float m_ax = 0.0f, m_ay = 1.0f;
    float m_halfAngle = 0.0f;
};
