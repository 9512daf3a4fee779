#pragma once
// Places a current (KyWaterDirectionalFlowWave) over a rectangle sized by
// the entity's scale X and Y and turned by its rotation about Z, for the
// whole life of its project. "Flow Velocity" is in world axes: the entity's
// rotation turns the rectangle, not the flow.
#include "KyWaterDirectionalFlowWave.h"
#include "KyWaveEntity.h"

class KyDirectionalFlowWaveEntity : public KyWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyDirectionalFlowWaveEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyWaterDirectionalFlowWaveDesc makeDesc() const;
    const KyVector3& getFlowVelocity() const { return m_flowVelocity; }

protected:
    KyWaterWave* makeWave(KyWater& water) override;
    void modifyWave() override;
    void updateLayoutBounds() override;
    void drawSelected(const Ky3dLayoutDrawParams& params) override;

private:
    KyVector3 m_flowVelocity{0.0f, 5.0f, 0.0f};  // metres per second, world axes
    float m_longitudinalDecayRatio = 0.5f;
    float m_lateralDecayRatio = 0.5f;
};
