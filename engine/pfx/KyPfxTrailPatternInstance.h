#pragma once
// A running trail: lays its points, glues the newest to the emitter, moves,
// ages and fades them, drops the faded tail and keeps its bounds; its draw
// hands the points (newest first) to the trail renderer. A soft stop lays no
// more points and lets go of the newest, so the strip stays where it was and
// fades out point by point; a hard stop frees every point at once.
#include "KyPfxPatternInstance.h"

class KyPfxTrailPattern;
struct KyPfxTrailParticle;

class KyPfxTrailPatternInstance : public KyPfxPatternInstance {
public:
    // The newest point's alpha never falls below this, so that it is never
    // the reason the tail is dropped.
    static constexpr float kMinNewestAlpha = 1.1920929e-7f;

    // Starts the processes; the accumulator, trail time and newest point
    // back to zero.
    void start() override;
    void tick(float dt, bool ui) override;
    // With at least one point, hands the instance to the trail renderer
    // (which draws from two points on).
    void draw(const KyGfxDrawParams& params) override;

    const KyPfxTrailPattern* getTrailPattern() const;
    // Points owed, in (-1, 0] once two or more points have been laid.
    float getSpawnAccumulator() const { return m_accumulator; }
    // Seconds since the start while the system runs; 0 otherwise.
    float getTrailTime() const { return m_trailTime; }
    // The point glued to the emitter; null between points and once stopped.
    const KyPfxTrailParticle* getNewestPoint() const { return m_newest; }

private:
    void layPoint(float dt, bool ui);
    void glueNewestPoint();
    void dropTail();
    void computeTrailBounds();

    float m_accumulator = 0.0f;
    float m_trailTime = 0.0f;
    KyPfxTrailParticle* m_newest = nullptr;
};
