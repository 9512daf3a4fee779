#pragma once
// Places a whirlpool (KyWaterWhirlpoolWave), a funnel with swirling and
// inward flow, at the entity's position for the whole life of its project.
// Only the position reaches the wave: turning or scaling the entity changes
// nothing in it. updateWave is virtual so that game whirlpools can extend it.
#include "KyWaterWhirlpoolWave.h"
#include "KyWaveEntity.h"

class KyWhirlpoolWaveEntity : public KyWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyWhirlpoolWaveEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyWaterWhirlpoolWaveDesc makeDesc() const;
    float getOuterRadius() const { return m_outerRadius; }
    float getInnerRadius() const { return m_innerRadius; }
    float getDepth() const { return m_depth; }
    float getAngularSpeed() const { return m_angularSpeed; }
    float getLinearSpeed() const { return m_linearSpeed; }

protected:
    KyWaterWave* makeWave(KyWater& water) override;
    void modifyWave() override;
    void updateLayoutBounds() override;
    void drawSelected(const Ky3dLayoutDrawParams& params) override;

private:
    float m_outerRadius = 20.0f;  // metres
    float m_innerRadius = 5.0f;   // metres
    float m_depth = 10.0f;        // metres below the surface at the centre
    float m_angularSpeed = 0.0f;
    float m_linearSpeed = 0.0f;
    float m_foaminess = 1.0f;
};
