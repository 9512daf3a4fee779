#pragma once
// Places a travelling sine swell (KyWaterDirectionalWave) over a rectangle
// sized by the entity's scale X (across) and Y (along the travel, local
// +Y), turned by its rotation about Z. Scripts start and stop it ("Start",
// "Stop"); with "Initially Active" the project's initialisation starts it.
// Each start after a stop makes a new wave whose time begins at 0.
//
// A "Period" of 0 or less would divide by zero: such an entity describes a
// wave of zero height, frequency and wave number, which adds nothing, and
// its layout drawing has no crest lines.
#include "KyWaterDirectionalWave.h"
#include "KyWaveEntity.h"

#include <vector>

class KyScriptComponent;

class KyDirectionalWaveEntity : public KyWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;
    // Bound on the crest lines one outline draws per side.
    static constexpr int kMaxCrestLines = 1024;

    KyDirectionalWaveEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;

    // The record from the properties and the transform.
    KyWaterDirectionalWaveDesc makeDesc() const;
    // Offsets (in half-lengths, 0 <= s < 1) of the crest lines drawn on either
    // side of the centre line: 0, step, 2 step, ... with step = period / half
    // length. None when the step is not positive and finite.
    static std::vector<float> crestLineOffsets(float period, float halfLength);

    KyScriptComponent* getScript() const { return m_script; }
    bool isInitiallyActive() const { return m_initiallyActive; }
    float getMaxHeight() const { return m_maxHeight; }
    float getSpeed() const { return m_speed; }
    float getPeriod() const { return m_period; }
    float getLongitudinalDecayRatio() const { return m_longitudinalDecayRatio; }
    float getLateralDecayRatio() const { return m_lateralDecayRatio; }

protected:
    KyWaterWave* makeWave(KyWater& water) override;
    void modifyWave() override;
    void updateLayoutBounds() override;
    void drawSelected(const Ky3dLayoutDrawParams& params) override;

private:
    KyScriptComponent* m_script;
    bool m_initiallyActive = true;
    float m_maxHeight = 1.0f;  // metres
    float m_speed = 1.0f;      // metres per second
    float m_period = 1.0f;     // metres, crest to crest
    float m_longitudinalDecayRatio = 0.5f;
    float m_lateralDecayRatio = 0.5f;
};
