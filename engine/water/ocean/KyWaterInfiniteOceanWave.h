#pragma once
// The ocean field everywhere, anchored at the world origin, without a fade;
// unbounded, so it binds to every surface.
#include "KyWaterBaseOceanWave.h"

class KyWaterInfiniteOceanWave final : public KyWaterBaseOceanWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterInfiniteOceanWave", &KyWaterBaseOceanWave::kTypeRecord};

    explicit KyWaterInfiniteOceanWave(const KyWaterBaseOceanWaveDesc& desc) : KyWaterBaseOceanWave(desc) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Applies the record; the box stays unbounded, so no rebind.
    void modify(const KyWaterBaseOceanWaveDesc& desc) { setDesc(desc); }
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;
};
