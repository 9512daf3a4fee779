#pragma once
// Sends ring waves across the water from a cinematic: every "Start" makes
// one more point wave at the actor (earlier ones keep running), each held
// by the actor until it expires; the layer's stop removes those still alive
// from the water.
#include "KyCinematicActor.h"
#include "KyPointWaveCallbackIF.h"
#include "KyWaterPointWave.h"

#include <vector>

class KyCinematicPointWaveActor : public KyCinematicActor, public KyPointWaveCallbackIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicPointWaveActor(); }

    KyCinematicPointWaveActor();
    ~KyCinematicPointWaveActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStop() override;
    void drawLayout(const Ky3dLayoutDrawParams& params) override;
    void onPointWaveExpired(KyWaterPointWave* wave) override;

    const std::vector<KyWaterPointWave*>& getWaves() const { return m_waves; }
    const KyWaterPointWaveDesc& getDesc() const { return m_desc; }

private:
    void emit();

    KyWaterPointWaveDesc m_desc;
    std::vector<KyWaterPointWave*> m_waves;  // one reference each
};
