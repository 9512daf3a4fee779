#pragma once
// Shared part of the entities that place a simulated ocean swell on the
// water: the spectrum and foam settings every kind hands its wave, the
// "Start" and "Stop" plugs and "Initially Active". The concrete kinds say
// where the swell lies (a disc, a rectangle or everywhere) and make the
// wave through the water manager; a new wave starts its simulation afresh.
//
// "Complexity" is the log2 of the height grid's size and takes only the
// choices "4" to "8"; a name that is none of them leaves the default 5.
#include "KyVector2.h"
#include "KyWaterBaseOceanWave.h"
#include "KyWaveEntity.h"

class KyScriptComponent;

class KyBaseOceanWaveEntity : public KyWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kDefaultComplexity = 5;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;

    // The spectrum and foam fields of a record, from the properties.
    void fillBaseDesc(KyWaterBaseOceanWaveDesc& desc) const;

    KyScriptComponent* getScript() const { return m_script; }
    bool isInitiallyActive() const { return m_initiallyActive; }
    int getComplexity() const { return m_complexity; }

protected:
    KyBaseOceanWaveEntity(bool withLayout, uint32_t editMask);

private:
    KyScriptComponent* m_script;
    bool m_initiallyActive = true;
    int m_complexity = kDefaultComplexity;
    float m_binSize = 100.0f;        // metres, side of the periodic patch
    float m_waveDirection = 0.0f;    // radians
    float m_gravity = 9.806f;
    float m_windSpeed = 5.0f;        // metres per second
    float m_directionalPower = 3.0f;
    float m_suppressionWaveLength = 0.5f;  // metres
    float m_heightMultiplier = 0.1f;
    bool m_foamEnabled = false;
    float m_foamRate = 0.25f;
    KyVector2 m_foamScale{10.0f, 10.0f};
    KyVector2 m_foamRange{0.0f, 0.6f};
    float m_motion = 0.0f;
};
