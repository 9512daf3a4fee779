#pragma once
// Lays down one frozen boat-wake segment (KyWaterWakeWave) from the entity's
// position to a point ahead of it along its local +Y, scale Y away; scale X
// is the wake's half width. The segment's time factor is 0, so it never
// ages: the tail keeps age 0 and the head age "Falloff Time". Every change
// of the transform after the project's initialisation replaces the segment
// by a new one; before that (while loading) no segment exists.
#include "KyWaterWakeWave.h"
#include "KyWaveEntity.h"

class KyStaticWakeWaveEntity : public KyWaveEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyStaticWakeWaveEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override { recreateWave(); }

    // The two nodes from the properties and the transform: the tail at the
    // entity, the head scale Y ahead.
    void makeNodes(KyWaterWakeWaveParams& first, KyWaterWakeWaveParams& second) const;
    // Once post-loaded: the segment anew from the current values. Before
    // that: nothing.
    void recreateWave();

    const KyWaterWakeWaveDesc& getDesc() const { return m_desc; }

protected:
    KyWaterWave* makeWave(KyWater& water) override;
    void drawSelected(const Ky3dLayoutDrawParams& params) override;

private:
    KyWaterWakeWaveDesc m_desc;
    float m_falloffTime = 2.0f;  // seconds
    float m_decayTime = 1.0f;    // seconds
    float m_magnitude = 1.0f;    // metres
    float m_speed = 10.0f;       // metres per second
    float m_frequency = 8.0f;
};
