#pragma once
// A boat wake without a boat: driven by a motion, the entity emits a wake
// node from its velocity at every motion update, dragging the head of its
// current segment (KyWaterWakeWave) along, and starts a new segment once the
// current one's tail is 1 / "Emission Rate" seconds old; the old one is
// left to fade and die by itself. Between "Min Emission Speed" and "Max
// Emission Speed" the wake grows from nothing to full; at rest the nodes
// have zero magnitude, range and times and the speed 2^-23, and segments
// are still replaced at the emission rate.
//
// The segments it made belong to its level: the project's release (or the
// entity's destruction) drops the current segment and removes every one
// still alive, so none outlives the level and no pool node stays used.
#include "KyMotionComponentIF.h"
#include "KyWaterWakeWave.h"
#include "KyWaveEntity.h"
#include "KyWeakRef.h"

#include <memory>
#include <vector>

class KyMotionComponent;
class KyScriptComponent;

class KyWakeWaveEntity : public KyWaveEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kMinSpeed = 1.1920929e-7f;  // 2^-23

    KyWakeWaveEntity();
    ~KyWakeWaveEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Segments come from motion updates only.
    void onLoadFinished() override {}
    void onPostLoad() override {}
    void onPreRelease() override { releaseSegments(); }

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    // Lets go of the current segment, which fades and dies by itself.
    void onMotionDeactivate(KyEntity*) override;

    // The node for a horizontal velocity at a position.
    KyWaterWakeWaveParams makeNode(const KyVector3& position, const KyVector3& velocity) const;

    KyWaterWakeWave* getSegment() const { return wave<KyWaterWakeWave>(); }
    KyMotionComponent* getMotion() const { return m_motion; }
    // Segments made and still alive, the current one included.
    int32_t getLiveSegmentCount() const;

protected:
    KyWaterWave* makeWave(KyWater&) override { return nullptr; }

private:
    void releaseSegments();
    void forgetSegment();

    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
    float m_emissionRate = 1.0f;  // segments per second
    float m_minEmissionSpeed = 0.0f;
    float m_maxEmissionSpeed = 1.0f;
    float m_magnitude = 0.25f;
    float m_falloffTime = 2.0f;
    float m_decayTime = 1.0f;
    float m_range = 10.0f;
    float m_speed = 10.0f;
    float m_frequency = 8.0f;
    KyWaterWakeWaveDesc m_desc;
    // Every segment made, watched without a reference.
    std::vector<std::unique_ptr<KyWeakRef<KyWaterWakeWave>>> m_made;
};
