#pragma once
// A sine wave travelling along local +Y of a turned rectangle and fading out
// towards its edges (raised-cosine fades). The wave time starts at 0 and runs
// on through modify.
#include "KyMatrix.h"
#include "KyWaterWave.h"

struct KyWaterDirectionalWaveDesc {
    KyVector3 position;  // centre; z is the level the box is built around
    float rotationZ = 0.0f;
    float sizeX = 0.0f;  // full width across the travel (local X)
    float sizeY = 0.0f;  // full length along the travel (local Y)
    float maxHeight = 0.0f;
    float frequency = 0.0f;   // cycles per second
    float waveNumber = 0.0f;  // wavelengths from the centre line to either end
    float longitudinalDecayRatio = 0.0f;
    float lateralDecayRatio = 0.0f;
};

class KyWaterDirectionalWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterDirectionalWave", &KyWaterWave::kTypeRecord};

    explicit KyWaterDirectionalWave(const KyWaterDirectionalWaveDesc& desc);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Re-places and reshapes the live wave and rebinds it.
    void modify(const KyWaterDirectionalWaveDesc& desc);

    bool tick(float dt) override;
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;

    const KyWaterDirectionalWaveDesc& getDesc() const { return m_desc; }
    float getTime() const { return m_time; }

private:
    void setDesc(const KyWaterDirectionalWaveDesc& desc);

    KyWaterDirectionalWaveDesc m_desc;
    KyMatrix m_inverse;
    float m_time = 0.0f;
    // A rectangle without area adds nothing (its frame has no inverse).
    bool m_empty = true;
};
