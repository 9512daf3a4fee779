#pragma once
// A whirlpool on the water that also drags rigid bodies toward and around
// its centre. A ghost box spans the funnel from "Depth" below to "Height"
// above the centre; each physics sub-step every body strictly between the
// inner and the outer radius, and strictly between -depth and +height, that
// is slower along the flow than the flow itself gets "Acceleration" along
// the flow direction. The flow weakens to nothing at the outer radius.
#include "KyDynamicsStepCallback.h"
#include "KyGhostVolume.h"
#include "KyWhirlpoolWaveEntity.h"

class KyGameWhirlpoolEntity : public KyWhirlpoolWaveEntity, public KyDynamicsStepCallback {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr uint16_t kGroup = 32;  // force affectors
    static constexpr uint16_t kMask = 18;   // boats and dynamic props
    static KyEntity* create(const char* typeName);

    KyGameWhirlpoolEntity();
    ~KyGameWhirlpoolEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The wave, then the ghost and the step callback; the reverse.
    void onPostLoad() override;
    void onPreRelease() override;
    // The wave and the volume follow the properties and the position.
    void updateWave() override;
    // Physics thread, once per fixed sub-step while in play.
    void onDynamicsStep(float fixedStep) override;

    // The flow's unit direction and speed for a body at `offset` from the
    // centre; false outside the funnel's open volume.
    bool flowAt(const KyVector3& offset, KyVector3& direction, float& speed) const;
    const KyGhostVolume& getVolume() const { return m_volume; }

    float height = 10.0f;
    float acceleration = 10.0f;

protected:
    void updateLayoutBounds() override;

private:
    KyGhostVolume m_volume;
    bool m_inPlay = false;
};
