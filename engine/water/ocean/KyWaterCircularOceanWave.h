#pragma once
// The ocean field on a disc around `position`, fading linearly to 0 at the
// rim from decayRatio × radius on; nothing at the radius or beyond.
#include "KyWaterBaseOceanWave.h"

struct KyWaterCircularOceanWaveDesc : KyWaterBaseOceanWaveDesc {
    KyVector3 position;       // centre
    float radius = 0.0f;      // m
    float decayRatio = 0.0f;  // fraction of the radius where the fade begins
};

class KyWaterCircularOceanWave final : public KyWaterBaseOceanWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterCircularOceanWave", &KyWaterBaseOceanWave::kTypeRecord};

    explicit KyWaterCircularOceanWave(const KyWaterCircularOceanWaveDesc& desc);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Applies the record, re-places the disc and rebinds the wave.
    void modify(const KyWaterCircularOceanWaveDesc& desc);
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;

    const KyWaterCircularOceanWaveDesc& getDesc() const { return m_desc; }

private:
    void setPlacement(const KyWaterCircularOceanWaveDesc& desc);

    KyWaterCircularOceanWaveDesc m_desc;
};
