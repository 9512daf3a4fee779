#pragma once
// The ocean field on an axis-aligned rectangle centred on `position` (not
// turned by the wave direction), fading linearly to 0 at the edges along X
// and Y from the decay ratios of the half extents on; nothing on or outside
// the edges.
#include "KyWaterBaseOceanWave.h"

struct KyWaterRectangularOceanWaveDesc : KyWaterBaseOceanWaveDesc {
    KyVector3 position;        // centre
    float sizeX = 0.0f;        // full extents along world X and Y, m
    float sizeY = 0.0f;
    float decayRatioX = 0.0f;  // fractions of the half extents
    float decayRatioY = 0.0f;
};

class KyWaterRectangularOceanWave final : public KyWaterBaseOceanWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterRectangularOceanWave", &KyWaterBaseOceanWave::kTypeRecord};

    explicit KyWaterRectangularOceanWave(const KyWaterRectangularOceanWaveDesc& desc);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Applies the record, re-places the rectangle and rebinds the wave.
    void modify(const KyWaterRectangularOceanWaveDesc& desc);
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;

    const KyWaterRectangularOceanWaveDesc& getDesc() const { return m_desc; }

private:
    void setPlacement(const KyWaterRectangularOceanWaveDesc& desc);

    KyWaterRectangularOceanWaveDesc m_desc;
};
