#pragma once
// A HUD picture (a boost button hint) that flashes like a full boost meter
// while the viewport boat has boost, shown only with a single local player
// and for the control methods whose bit is on (1 << method: "Enable for
// GamePad" 1, "Enable for Keyboard" 2, "Enable for Tilt" 4, "Enable for
// TouchA" 8, "Enable for TouchB" 16; the touch bits count only on a
// machine with a touch screen). Main thread only.
#include "KyUIImageEntity.h"

#include <cstdint>

class KyHUDBoostIndicatorEntity : public KyUIImageEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr uint32_t kTouchBits = 4 | 8 | 16;

    KyHUDBoostIndicatorEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void drawLayout(bool selected) override;
    void drawImage(float alpha) override;

    // The alpha factor this frame; 0 when the indicator is hidden.
    float getIndicatorAlpha() const;
    uint32_t getEffectiveMask() const { return m_effectiveMask; }

private:
    float m_alpha1 = 0.5f;
    float m_alpha2 = 1.0f;
    float m_flashRate = 2.0f;
    uint32_t m_enableMask = 28;
    uint32_t m_effectiveMask = 28;
    int32_t m_viewport = 0;
};
