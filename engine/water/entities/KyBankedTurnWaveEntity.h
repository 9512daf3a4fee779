#pragma once
// Raises a bank (KyWaterBankedTurnWave) on a ring sector around the entity
// for boats to lean into a bend, for the whole life of its project. The
// sector is centred on the entity's local +Y; its rotation about Z turns
// it, while scale does not reach the wave.
#include "KyWaterBankedTurnWave.h"
#include "KyWaveEntity.h"

class KyBankedTurnWaveEntity : public KyWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyBankedTurnWaveEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyWaterBankedTurnWaveDesc makeDesc() const;
    float getAngularSize() const { return m_angularSize; }

protected:
    KyWaterWave* makeWave(KyWater& water) override;
    void modifyWave() override;
    void updateLayoutBounds() override;
    void drawSelected(const Ky3dLayoutDrawParams& params) override;

private:
    float m_outerRadius = 20.0f;           // metres
    float m_innerRadius = 10.0f;           // metres
    float m_height = 2.0f;                 // metres, midway between the radii
    float m_angularSize = 6.2831855f;      // radians, the sector's full angle
    float m_angularDecayRatio = 0.5f;      // a plain fraction
};
