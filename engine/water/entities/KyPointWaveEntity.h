#pragma once
// Sends out ring waves on demand: each "Emit" makes one KyWaterPointWave at
// the entity's position at the next "Decision" tick (several "Emit"s
// between two ticks make one wave), and "OnExpired" fires once for each
// wave when it has run its course. Any number of its waves may run at once;
// each holds one reference of the entity until it expires or the project is
// released (which removes the waves without firing "OnExpired"). A motion
// can carry the entity; waves already running stay where they started.
#include "KyMotionComponentIF.h"
#include "KyPointWaveCallbackIF.h"
#include "KyWaterPointWave.h"
#include "KyWaveEntity.h"

#include <vector>

class KyMotionComponent;
class KyScriptComponent;

class KyPointWaveEntity : public KyWaveEntity, public KyPointWaveCallbackIF, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;

    KyPointWaveEntity();
    ~KyPointWaveEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Sets the layout bounds from "Range End".
    void onLoadFinished() override { updateLayoutBounds(); }
    void onPostLoad() override;
    void onPreRelease() override;

    void onPointWaveExpired(KyWaterPointWave* wave) override;
    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    // The "Decision" tick: makes the pending wave, if any.
    void tickDecision(float step);

    const std::vector<KyWaterPointWave*>& getEmitQueue() const { return m_emitQueue; }
    const KyWaterPointWaveDesc& getDesc() const { return m_desc; }
    KyScriptComponent* getScript() const { return m_script; }
    KyMotionComponent* getMotion() const { return m_motion; }

protected:
    // The waves are made by the tick, not through createWave.
    KyWaterWave* makeWave(KyWater&) override { return nullptr; }
    void updateLayoutBounds() override;
    void drawSelected(const Ky3dLayoutDrawParams& params) override;

private:
    // Leaves the tick table and removes every wave still listed, silently.
    void releaseWaves();

    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
    KyWaterPointWaveDesc m_desc;  // the property values; position set at each emission
    bool m_emitPending = false;
    std::vector<KyWaterPointWave*> m_emitQueue;  // one reference each
};
