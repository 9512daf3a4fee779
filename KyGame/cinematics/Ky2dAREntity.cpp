/*
 * Draws a UI cinematic at the projected position of its entity, with an opacity that depends on
 * the viewing direction. For each draw the position is projected, the angle to the eye becomes a
 * cone factor, and only then are alpha, placement and matrix set on the cinematic and the draw
 * utility. Every early return comes before the first of these changes, so a rejected draw leaves
 * the cinematic as it was.
 */
#include "Ky2dAREntity.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfxDrawParams.h"
#include "KyGfxUtil.h"
#include "KyUICinematic.h"
#include "KyUIOverlay.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kKyARPi = 3.14159265f;
// Slightly below the outer limit, so a cone clamped at both ends still has its inner edge below
// its outer one.
constexpr float kKyARInnerLimit = 3.1415925f;
}  // namespace

const KyTypeRecord Ky2dAREntity::kTypeRecord{"Ky2dAREntity", &KyAREntity::kTypeRecord};

// The cinematic receives `this` before this class's own fields exist, so its constructor may keep
// the pointer but not use those fields.
Ky2dAREntity::Ky2dAREntity() : KyAREntity(new KyUICinematic(this)) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("World Scale", worldScale));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("World Dist", worldDist));
    p.add(new KyAngleProperty("Cone Angle", coneAngle));
    p.add(new KyAngleProperty("Penumbra Angle", penumbraAngle));
}

KyUICinematic* Ky2dAREntity::getUICinematic() const { return static_cast<KyUICinematic*>(getTimeline()); }

float Ky2dAREntity::coneFactor(float theta) const {
    const float half = coneAngle * 0.5f, widened = half + penumbraAngle;
    // Taking the larger and smaller edge lets a negative penumbra fade inwards from the cone. For
    // a half angle of 30 degrees and a penumbra of 10, the edges are 40 and 30, and 35 degrees
    // gives (40 - 35) / 10 = 0.5.
    const float outer = std::clamp(std::max(half, widened), 0.0f, kKyARPi);
    const float inner = std::clamp(std::min(half, widened), 0.0f, kKyARInnerLimit);
    if (theta >= outer) return 0.0f;
    // The division is reached only with theta strictly between the edges, so the divisor cannot be
    // zero.
    return theta > inner ? (outer - theta) / (outer - inner) : 1.0f;
}

void Ky2dAREntity::placeOverlay(int32_t viewport, const KyVector3& screen, KyVector2& offset, float& depth) const {
    KyUIOverlay::place(viewport, screen, offset, depth);
}

void Ky2dAREntity::drawOverlay(const KyGfxDrawParams& params, const ViewportState&, float alpha) {
    KyUICinematic* cinematic = getUICinematic();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!params.camera || !util) return;
    const KyVector3 position = getTransform()->getWorldPosition();
    const KyVector3 screen = params.camera->worldToScreen(position);
    if (!(screen.z > 0.0f)) return;
    KyVector3 axis = getTransform()->getWorldTransform().getRow(1);
    KyVector3 toEye = params.eye - position;
    axis.normalize();
    toEye.normalize();
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give
    // NaN; hence the clamp.
    const float theta = std::acos(std::clamp(dot(axis, toEye), -1.0f, 1.0f));
    const float cone = coneFactor(theta);
    if (!(cone > 0.0f)) return;
    cinematic->setAlpha(cone * alpha);
    const int32_t viewport = currentViewport();
    KyVector2 offset;
    float depth = 0.0f;
    placeOverlay(viewport, screen, offset, depth);
    cinematic->setPlacement(offset.x, offset.y, 1.0f, 1.0f, depth);
    const float far = params.camera->getFar();
    // The depth fraction times the far distance serves as the distance: 0.1 of 1000 is 100, so a
    // "World Dist" of 50 gives scale 0.5. The scale goes into the matrix, while the placement
    // above keeps 1.
    const float scale = worldScale && screen.z * far > 0.0f ? worldDist / (screen.z * far) : 1.0f;
    const KyMatrix matrix = KyUIOverlay::matrix(viewport, offset, scale);
    util->pushMatrix(matrix);
    cinematic->draw();
    util->popMatrix();
}
