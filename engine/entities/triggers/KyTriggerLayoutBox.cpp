/*
 * Combines the entity's world transform and its separate world scale into one model matrix and
 * passes it with the layout's local bounds to the solid-box draw hook.
 */
#include "KyTriggerLayoutBox.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyCamera.h"
#include "KyColor.h"
#include "KyLayoutDraw.h"
#include "KyTransformComponent.h"

void KyTriggerLayoutBox::draw(const Ky3dLayoutDrawParams& params, const KyTransformComponent& transform,
                              const Ky3dLayoutComponent& layout) {
    const auto& drawAabb = KyLayoutDraw::hooks().drawAabbSolid;
    if (!params.draw || !params.camera) return;
    KyMatrix model = transform.getWorldTransform();
    const KyVector3& s = transform.getWorldScale();
    // Only the axis rows are scaled; row 3, the origin, stays, so the box grows about the entity.
    // With s.x 2, a local x of 1 lands 2 units out.
    for (int c = 0; c < 3; ++c) {
        model[0][c] *= s.x;
        model[1][c] *= s.y;
        model[2][c] *= s.z;
    }
    const KyAabb& b = layout.getLocalBounds();
    drawAabb(KyColor(128, 255, 128, 128).toWord(), b.min, b.max, model, params.camera->getViewProjection(),
             KyVector3(0.0f, 0.0f, -1.0f));
}
