#include "KyUITreeDraw.h"

#include "KyEntity.h"
#include "KyEntityEventWalk.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyUI.h"

void drawUITree(KyEntity& root, KyGfxSortFullScreenLayer fullScreenLayer, KyGfxSortViewportLayer viewportLayer,
                KyEntityEventWalk* walk) {
    if (KyGfxSort* sort = KyGfxSort::instance()) {
        sort->setFullScreenLayer(fullScreenLayer);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(viewportLayer);
    }
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyUI* ui = KyUI::instance();
    if (util) {
        util->pushMatrix(ui ? ui->getTransform() : KyMatrix::kIdentity);
        util->pushTextScale(ui ? ui->getTextScale() : 1.0f);
    }
    if (walk)
        walk->send(root, KyParams());
    else
        root.handleEventRecursive(hashFnv32("OnUIDraw"), KyParams());
    if (util) {
        util->popTextScale();
        util->popMatrix();
    }
}
