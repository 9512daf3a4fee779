/*
 * Turns a light's editable parameters into a bounding box for the light manager's tree and a
 * record for shading. update derives both whether or not the light is lit, so enable can insert it
 * with bounds that are already current. enable and disable keep the registered flag in step with
 * the tree.
 */
#include "KyDynamicLight.h"

#include "KyFastTrig.h"
#include "KyGfxUtil.h"
#include "KyLightManager.h"
#include "KyMathUtil.h"

#include <algorithm>
#include <cmath>

namespace {
// Keeps both divisors of the falloff formulas non-zero when the two ranges
// or the two angles are equal.
constexpr float kDynamicLightEpsilon = 1.1920929e-7f;
}  // namespace

// Builds bounds and record from the defaults, so both getters return usable values before the
// owner's first update.
KyDynamicLight::KyDynamicLight() { update(); }

KyDynamicLight::~KyDynamicLight() { disable(); }

void KyDynamicLight::enable() {
    if (m_registered) return;
    KyLightManager* manager = KyLightManager::instance();
    if (!manager) return;
    manager->addLight(this);
    m_registered = true;
}

void KyDynamicLight::disable() {
    if (!m_registered) return;
    // If the manager is already gone, the leaf and flag are still reset, so a later enable can
    // register with a new manager.
    if (KyLightManager* manager = KyLightManager::instance()) manager->removeLight(this);
    m_treeLeaf = nullptr;
    m_registered = false;
}

void KyDynamicLight::update() {
    const float r = falloffRangeMax;
    m_bounds = KyAabb(position - KyVector3(r, r, r), position + KyVector3(r, r, r));
    if (m_registered)
        if (KyLightManager* manager = KyLightManager::instance()) manager->updateLight(this);

    m_record.position = KyVector4(position, 1.0f);
    m_record.direction = KyVector4(direction, 0.0f);
    // Folds the byte scaling and the factor into one multiplier. Nothing is clamped: a channel of
    // 255 with factor 2 is stored as 2.0.
    const float f = factor / 255.0f;
    m_record.diffuseColor = {diffuseColor.r * f, diffuseColor.g * f, diffuseColor.b * f, diffuseColor.a * f};
    m_record.specularColor = {specularColor.r * f, specularColor.g * f, specularColor.b * f, specularColor.a * f};
    m_record.falloffMin = std::min(falloffRangeMin, falloffRangeMax);
    m_record.falloffMax = std::max(falloffRangeMin, falloffRangeMax) + kDynamicLightEpsilon;
    const float h = coneAngle * 0.5f;
    const float o = h + penumbraAngle;
    // The smaller angle has the larger cosine, so it is the inner one; min and max keep that true
    // for a negative penumbra. A half angle of 0.7854 with penumbra 0.2 gives about 0.707 inside
    // and 0.552 outside.
    m_record.cosInner = fastCos(std::min(h, o)) + kDynamicLightEpsilon;
    m_record.cosOuter = fastCos(std::max(h, o));
}

void KyDynamicLight::drawShape(const KyDynamicLightRecord& record, const KyMatrix& viewProjection) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    const KyColor color{128, 255, 128, 255};
    KyMatrix frame = KyMathUtil::buildOrientationMatrix(record.direction.xyz(), KyVector3(0, 0, 1));
    frame.setRow(3, record.position.xyz(), 1.0f);
    const float length = record.falloffMax;
    util->drawArrowLines(color, length, length * 0.25f, length * 0.25f, frame * viewProjection);
    KyMatrix turned = frame;
    // A quarter turn about the shaft keeps the arrow's direction and puts its head in the other
    // plane.
    turned.rotateYLocal(-1.5707964f);
    util->drawArrowLines(color, length, length * 0.25f, length * 0.25f, turned * viewProjection);

    const KyVector3 axis = frame.getRow(1), side = frame.getRow(0), up = frame.getRow(2);
    const KyMatrix mvp = viewProjection;
    for (float c : {record.cosInner, record.cosOuter}) {
        // A cone angle of 0 stores a cosine just above 1, which would make the square root below
        // negative.
        const float cc = std::clamp(c, -1.0f, 1.0f);
        const KyVector3 centre = record.position.xyz() + axis * (length * cc);
        const float radius = length * std::sqrt(1.0f - cc * cc);
        KyVector3 points[17];
        for (int i = 0; i <= 16; ++i) {
            // Point 16 is a full turn, back at point 0, so the 16 segments close the ring.
            const KySinCos sc = fastSinCos(6.2831853f * float(i) / 16.0f);
            points[i] = centre + side * (radius * sc.cos) + up * (radius * sc.sin);
        }
        for (int i = 0; i < 16; ++i) util->drawLine3d(color, points[i], points[i + 1], mvp);
    }
}
