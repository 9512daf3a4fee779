/*
 * Draws a UI entity tree, either by the "OnUIDraw" event or by calling the layout components
 * directly. Both entry points hand their drawing as a lambda to one shared wrapper, which sets the
 * sort keys, pushes the transforms, runs the lambda and pops again. The event route leaves the
 * drawing to the components, while the layout route walks the tree itself and counts.
 */
#include "KyUITreeDraw.h"

#include "Ky2dLayoutComponent.h"
#include "KyEntity.h"
#include "KyEntityEventWalk.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyUI.h"

namespace {
// The queue's key state and the UI's transforms around `draw`.
template <typename Draw>
void withUIDrawState(KyGfxSortFullScreenLayer fullScreenLayer, KyGfxSortViewportLayer viewportLayer, Draw draw) {
    if (KyGfxSort* sort = KyGfxSort::instance()) {
        sort->setFullScreenLayer(fullScreenLayer);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(viewportLayer);
    }
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyUI* ui = KyUI::instance();
    // Without a KyUI the identity and a scale of 1 are still pushed, so the two pops below match.
    // Without a KyGfxUtil the drawing runs untransformed.
    if (util) {
        util->pushMatrix(ui ? ui->getTransform() : KyMatrix::kIdentity);
        util->pushTextScale(ui ? ui->getTextScale() : 1.0f);
    }
    draw();
    if (util) {
        util->popTextScale();
        util->popMatrix();
    }
}

int drawLayoutNode(const KyEntity& entity, const std::string& selected) {
    int drawn = 0;
    // The empty test keeps an entity with an empty name from counting as selected when nothing is.
    const bool isSelected = !selected.empty() && (entity.getName() == selected || entity.getLongName() == selected);
    // Type records are compared by address, so a component with a different record is passed over.
    for (const KyComponent* component : entity.getComponents())
        if (component->getTypeRecord() == &Ky2dLayoutComponent::kTypeRecord) {
            static_cast<const Ky2dLayoutComponent*>(component)->draw(isSelected);
            ++drawn;
        }
    for (const KyEntity* child : entity.getChildren()) drawn += drawLayoutNode(*child, selected);
    return drawn;
}
}  // namespace

void drawUITree(KyEntity& root, KyGfxSortFullScreenLayer fullScreenLayer, KyGfxSortViewportLayer viewportLayer,
                KyEntityEventWalk* walk) {
    withUIDrawState(fullScreenLayer, viewportLayer, [&] {
        if (walk)
            walk->send(root, KyParams());
        else
            root.handleEventRecursive(hashFnv32("OnUIDraw"), KyParams());
    });
}

int drawUILayoutTree(KyEntity& root, const std::string& selected, KyGfxSortFullScreenLayer fullScreenLayer,
                     KyGfxSortViewportLayer viewportLayer) {
    int drawn = 0;
    withUIDrawState(fullScreenLayer, viewportLayer, [&] { drawn = drawLayoutNode(root, selected); });
    return drawn;
}
