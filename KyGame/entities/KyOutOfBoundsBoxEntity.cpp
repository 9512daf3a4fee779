/*
 * Tests whether a point lies in an oriented box and draws that box as debug lines. Both read the
 * transform afresh at each call, whereas the base class hands the manager a sphere fixed at
 * enabling.
 */
#include "KyOutOfBoundsBoxEntity.h"

#include "Ky3dLayoutDrawParams.h"
#include "KyAabb.h"
#include "KyCamera.h"
#include "KyGfxUtil.h"
#include "KyPropEntity.h"
#include "KyTransformComponent.h"

#include <cmath>
#include <new>

const KyTypeRecord KyOutOfBoundsBoxEntity::kTypeRecord{"KyOutOfBoundsBoxEntity", &KyOutOfBoundsBaseEntity::kTypeRecord};

KyEntity* KyOutOfBoundsBoxEntity::create(const char*) { return new (std::nothrow) KyOutOfBoundsBoxEntity(); }

bool KyOutOfBoundsBoxEntity::isInside(const KyVector3& position) {
    const KyMatrix& m = getTransform()->getWorldTransform();
    const KyVector3& s = getTransform()->getWorldScale();
    // Projecting the offset onto the matrix rows gives its coordinates along the box's axes, which
    // needs rows of unit length. With scale (2, 3, 1), an offset of 1.9 along row 0 passes and 2
    // fails.
    const KyVector3 d = position - m.getTranslation();
    return std::fabs(dot(d, m.getRow(0))) < s.x && std::fabs(dot(d, m.getRow(1))) < s.y &&
           std::fabs(dot(d, m.getRow(2))) < s.z;
}

void KyOutOfBoundsBoxEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.camera || !params.draw) return;
    const KyMatrix box = KyPropEntity::drawMatrix(getTransform()->getWorldTransform(), getTransform()->getWorldScale());
    util->drawAabbLines(KyColor{255, 64, 64, 255}, KyAabb({-1, -1, -1}, {1, 1, 1}), box * params.camera->getViewProjection());
}
