#pragma once
// A wake segment that only leaves foam: the same nodes, shape and lifetime
// as KyWaterWakeWave, no height or slope, and nothing for physics queries.
// Its tail direction is kept as given.
#include "KyWaterWakeWave.h"

class KyWaterFlatWakeWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterFlatWakeWave", &KyWaterWave::kTypeRecord};

    KyWaterFlatWakeWave(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& first);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void update(const KyWaterWakeWaveParams& node);
    bool tick(float dt) override;
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;
    void debugDraw2d() const override;
    void debugDraw3d(const KyCamera& camera) const override;

    const KyWaterWakeWaveDesc& getDesc() const { return m_desc; }
    const KyWaterWakeWaveParams& getHeadNode() const { return m_head; }
    const KyWaterWakeWaveParams& getTailNode() const { return m_tail; }

private:
    void updateBounds();

    KyWaterWakeWaveDesc m_desc;
    KyWaterWakeWaveParams m_head;
    KyWaterWakeWaveParams m_tail;
};
