#pragma once
// A running geometry pattern: moves, ages and spins its particles, runs its
// processes, removes the dead and keeps its bounds; its draws queue one copy
// of the pattern's model per particle that its distance fades leave visible.
#include "KyColor.h"
#include "KyPfxPatternInstance.h"

class KyPfxGeomPattern;
struct KyPfxGeomParticle;

class KyPfxGeomPatternInstance : public KyPfxPatternInstance {
public:
    // Once the system instance's time is past "Start Delay": position +=
    // velocity dt, age += dt, rotation += angular velocity dt, then the
    // processes in order, then free the dead. The bounds always: every
    // particle grown by its scaled share of half the model's diagonal.
    void tick(float dt, bool ui) override;
    void draw(const KyGfxDrawParams& params) override;
    void drawShadow(const KyGfxDrawShadowParams& params) override;

    const KyPfxGeomPattern* getGeomPattern() const;
    // The system instance's matrix for "Object" patterns, else the identity.
    const KyMatrix& getSpaceMatrix() const;

    // The particle's model matrix (scale, rotation, position, then the
    // space), its distance from `eye` and its distance fade; false (nothing
    // to draw) when the fade is not above FLT_EPSILON.
    bool placeParticle(const KyPfxGeomParticle& p, const KyVector3& eye, KyMatrix& world, float& distance,
                       float& fade) const;
    // The model colour of a particle: per channel system tint x particle
    // colour x fade, as bytes (v 255 + 0.5, truncated; saturated outside
    // [0, 1]).
    static KyColor modelColor(const KyVector4& tint, const KyVector4& color, float fade);

protected:
    void computeGeomBounds();
};
