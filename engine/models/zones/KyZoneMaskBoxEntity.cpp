/*
 * Tests the camera's eye against an oriented box by projecting its offset from the centre onto
 * each world axis.
 */
#include "KyZoneMaskBoxEntity.h"

#include "KyCamera.h"

#include <cmath>

const KyTypeRecord KyZoneMaskBoxEntity::kTypeRecord{"KyZoneMaskBoxEntity", &KyZoneMaskEntity::kTypeRecord};

uint32_t KyZoneMaskBoxEntity::getZoneMask(const KyCamera& camera) { return getZoneMaskAt(camera.getEye()); }

uint32_t KyZoneMaskBoxEntity::getZoneMaskAt(const KyVector3& position) const {
    const KyTransformComponent* t = getTransform();
    const KyMatrix& w = t->getWorldTransform();
    const KyVector3& s = t->getWorldScale();
    const KyVector3 d = position - w.getTranslation();
    const float half[3] = {s.x, s.y, s.z};
    // The negated comparison also rejects a NaN distance, which a plain `>=` test would let
    // through as inside.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(dot(d, w.getRow(i))) < half[i])) return 0;
    return getMask();
}
