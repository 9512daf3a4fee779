#pragma once
// Places one endless ring wave (KyWaterInfinitePointWave) at the entity's
// position for the whole life of its project. The position is taken once,
// when the project is initialised: moving the entity later does not move
// the running wave.
#include "KyWaterInfinitePointWave.h"
#include "KyWaveEntity.h"

class KyInfinitePointWaveEntity : public KyWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyInfinitePointWaveEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    const KyWaterInfinitePointWaveDesc& getDesc() const { return m_desc; }

protected:
    KyWaterWave* makeWave(KyWater& water) override;
    void modifyWave() override;
    void updateLayoutBounds() override;
    void drawSelected(const Ky3dLayoutDrawParams& params) override;

private:
    KyWaterInfinitePointWaveDesc m_desc;  // the property values; position set at creation
};
