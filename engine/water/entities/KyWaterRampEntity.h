#pragma once
// A stretch of inclined water: a water surface of its own carrying one ramp
// wave that tilts it along local +Y (y = -1 the low end, +1 the high end),
// eases into level water at both ends over "Transition Ratio %" of each
// half and makes the water run down the slope at "Flow Speed". Surface and
// wave are created together at post-load (surface first) and released
// together (surface first). Moves, loads and motions re-describe both.
#include "KyVector3.h"
#include "KyWaterRampWave.h"
#include "KyWaterSurfaceEntity.h"

class KyWaterRampEntity : public KyWaterSurfaceEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyWaterRampEntity();
    ~KyWaterRampEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    // The height of the ramp above the surface's plane at a point of its
    // local unit square (-1 to 1 on each axis); x does not matter.
    float getProfileHeight(float x, float y) const override;
    void onTransformChanged() override;
    void drawLayout(const Ky3dLayoutDrawParams& params) override;
    // The segment against the ramp's three faces; `end` moves to the nearest
    // crossing.
    bool collideLayout(const KyVector3& start, KyVector3& end) override;

    // With a wave: a fresh record goes to its modify.
    void updateWave();
    KyWaterRampWaveDesc makeDesc() const;
    KyWaterRampWave* getWave() const { return m_wave; }

    // The profile for a rise of zSize and a transition ratio: -zSize/2 at the
    // low end, +zSize/2 at the high end; level (0) for a ratio the ramp wave
    // cannot ease, 0 or less and 2 or more.
    static float profileHeight(float zSize, float ratio, float y);
    // The profile's height, in half-rises, where an eased end meets the
    // straight middle.
    static float middleEndHeight(float ratio);

    float getZSize() const { return m_zSize; }
    float getTransitionRatio() const { return m_transitionRatio; }
    float getFlowSpeed() const { return m_flowSpeed; }

private:
    void destroyWave();
    // The six corners of the three faces (middle, low end, high end) in
    // half-size units.
    void faceCorners(KyVector3 (&faces)[3][4]) const;
    KyMatrix scaledWorld() const;

    float m_zSize = 1.0f;            // metres, total rise
    float m_transitionRatio = 0.5f;  // fraction of the half-length eased at each end
    float m_flowSpeed = 10.0f;       // metres per second down the slope
    KyWaterRampWave* m_wave = nullptr;
};
