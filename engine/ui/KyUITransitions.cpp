/*
 * Starts and advances the transitions of a whole entity tree by recursion, each entity before its
 * children. Entities without a transition component are passed over, but their children are still
 * visited.
 */
#include "KyUITransitions.h"

#include "KyEntity.h"
#include "KyTransitionBaseComponent.h"

namespace KyUITransitions {

KyTransitionBaseComponent* findTransitionComponent(const KyEntity* entity) {
    return entity ? entity->getComponent<KyTransitionBaseComponent>() : nullptr;
}

void transitionIn(KyEntity* entity) {
    if (!entity) return;
    if (KyTransitionBaseComponent* t = findTransitionComponent(entity)) t->transitionIn(false);
    for (KyEntity* child : entity->getChildren()) transitionIn(child);
}

void transitionOut(KyEntity* entity) {
    if (!entity) return;
    if (KyTransitionBaseComponent* t = findTransitionComponent(entity)) t->transitionOut(false);
    for (KyEntity* child : entity->getChildren()) transitionOut(child);
}

bool tickTransitions(KyEntity* entity, float dt) {
    if (!entity) return true;
    bool settled = true;
    if (KyTransitionBaseComponent* t = findTransitionComponent(entity)) {
        t->tick(dt);
        // Read after the tick, so a transition that ends in this step already counts as settled.
        settled = !t->isMoving();
    }
    // The loop does not stop at the first moving child, or its later siblings would miss this
    // step.
    for (KyEntity* child : entity->getChildren())
        if (!tickTransitions(child, dt)) settled = false;
    return settled;
}

}  // namespace KyUITransitions
