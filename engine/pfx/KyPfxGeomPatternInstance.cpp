/*
 * Moves the particles of a running model pattern, keeps a box around them and queues the model
 * once per visible particle. The tick integrates motion, runs the processes, removes the dead and
 * then measures the survivors. Both draws go through placeParticle, which turns a particle into a
 * world matrix, a distance and a fade. The model instance belongs to the pattern and is shared, so
 * its colour has to be set before each draw.
 */
#include "KyPfxGeomPatternInstance.h"

#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyPfxGeomParticle.h"
#include "KyPfxGeomPattern.h"
#include "KyPfxSystemInstance.h"
#include "KyStaticModelInstance.h"

#include <cfloat>
#include <cmath>

namespace {
// A float channel product as a byte, rounded; products outside [0, 1]
// saturate.
uint8_t pfxGeomByte(float v) {
    // Adding 0.5 makes the truncating cast round: v = 0.5 gives 127.5 + 0.5 = 128.
    const float b = v * 255.0f + 0.5f;
    // Written as a negated test so that NaN also lands here and never reaches the cast, which is
    // undefined for values a byte cannot hold.
    if (!(b > 0.0f)) return 0;
    return b >= 255.0f ? 255 : uint8_t(b);
}
}  // namespace

const KyPfxGeomPattern* KyPfxGeomPatternInstance::getGeomPattern() const {
    return static_cast<const KyPfxGeomPattern*>(getPattern());
}

const KyMatrix& KyPfxGeomPatternInstance::getSpaceMatrix() const {
    const KyPfxSystemInstance* system = getSystemInstance();
    return getPattern()->getSpace() == KyPfxPattern::kObject && system ? system->getMatrix() : KyMatrix::kIdentity;
}

void KyPfxGeomPatternInstance::tick(float dt, bool ui) {
    // The comparison is strict, so at a time equal to the delay the particles still stand.
    if (getSystemInstance()->getCurrentTime() > getPattern()->getStartDelay()) {
        for (KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) {
            auto* g = static_cast<KyPfxGeomParticle*>(p);
            g->position += g->velocity * dt;
            g->age += dt;
            g->rotation += g->angularVelocity * dt;
        }
        // Processes see positions already advanced; a velocity they change moves the particle from
        // the next tick on.
        tickProcesses(dt, ui);
        removeDeadParticles();
    }
    computeGeomBounds();
}

void KyPfxGeomPatternInstance::computeGeomBounds() {
    if (getParticles().isEmpty()) {
        setAabb(KyAabb(KyVector3(), KyVector3()));
        return;
    }
    // Without a model the box is the zero box and the radius 0.
    const KyVector3 h = getGeomPattern()->getModel().getAabb().getHalfExtents();
    // Half the diagonal bounds the model in any rotation, so the box needs no per-particle
    // rotation. Half extents (1, 2, 2) give radius 3; with system scale 2 the reach is 6, and a
    // particle of scale 0.5 grows the box by 3 each way.
    const float radius = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
    // An infinite or NaN radius would spoil the whole box, so it counts as 0 and leaves just the
    // particle positions.
    const float reach = std::isfinite(radius) ? radius * getSystemInstance()->getScale() : 0.0f;
    const KyMatrix& space = getSpaceMatrix();
    KyAabb box;
    for (const KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) {
        const KyVector3 at = space.transformPoint(p->position);
        const float r = p->scale * reach;
        box.add(KyVector3(at.x - r, at.y - r, at.z - r));
        box.add(KyVector3(at.x + r, at.y + r, at.z + r));
    }
    setAabb(box);
}

bool KyPfxGeomPatternInstance::placeParticle(const KyPfxGeomParticle& p, const KyVector3& eye, KyMatrix& world,
                                             float& distance, float& fade) const {
    const KyMatrix& space = getSpaceMatrix();
    const KyVector3 at = space.transformPoint(p.position);
    distance = (at - eye).length();
    fade = getGeomPattern()->fadeAt(distance);
    // Tested before any matrix work; on false `world` is left untouched, while `distance` and
    // `fade` are already written.
    if (fade <= FLT_EPSILON) return false;
    // S x R x translation(position), then the space.
    KyMatrix local;
    local.setEulerAngles(p.rotation);
    const float s = getSystemInstance()->getScale() * p.scale;
    // Only the three rotation rows are scaled, so the particle's position is not multiplied by s.
    for (int r = 0; r < 3; ++r) local.setRow(r, local.getRow(r) * s, 0.0f);
    local.setTranslation(p.position);
    world = local * space;
    return true;
}

KyColor KyPfxGeomPatternInstance::modelColor(const KyVector4& tint, const KyVector4& color, float fade) {
    return KyColor(pfxGeomByte(tint.x * color.x * fade), pfxGeomByte(tint.y * color.y * fade),
                   pfxGeomByte(tint.z * color.z * fade), pfxGeomByte(tint.w * color.w * fade));
}

void KyPfxGeomPatternInstance::draw(const KyGfxDrawParams& params) {
    KyStaticModelInstance& model = getGeomPattern()->getModel();
    const KyVector4& tint = getSystemInstance()->getColor();
    for (const KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) {
        const auto& g = *static_cast<const KyPfxGeomParticle*>(p);
        KyMatrix world;
        float distance = 0.0f, fade = 0.0f;
        if (!placeParticle(g, params.eye, world, distance, fade)) continue;
        model.color = modelColor(tint, g.color, fade);
        model.draw(world, params, distance);
    }
}

// No colour is set here: the fade only decides whether a particle casts a shadow, measured from
// the shadow parameters' own eye.
void KyPfxGeomPatternInstance::drawShadow(const KyGfxDrawShadowParams& params) {
    KyStaticModelInstance& model = getGeomPattern()->getModel();
    for (const KyPfxParticle* p = getParticles().getHead(); p; p = p->getNext()) {
        KyMatrix world;
        float distance = 0.0f, fade = 0.0f;
        if (placeParticle(*static_cast<const KyPfxGeomParticle*>(p), params.eye, world, distance, fade))
            model.drawShadow(world, params, distance);
    }
}
