#pragma once
// The tree-wide transition operations screens, pop-ups and game modes run
// over a screen's entity tree. Each entity takes part through the first of
// its components that is a KyTransitionBaseComponent. Main thread only.
class KyEntity;
class KyTransitionBaseComponent;

namespace KyUITransitions {
// The entity's first transition component, or null.
KyTransitionBaseComponent* findTransitionComponent(const KyEntity* entity);
// transitionIn (not forced) on the entity's component, then on every
// child's tree in child order.
void transitionIn(KyEntity* entity);
// The same with transitionOut.
void transitionOut(KyEntity* entity);
// Ticks the entity's component, then every child's tree; true when no
// component of the tree is in state 1 or 3 after its tick (also for a tree
// without any).
bool tickTransitions(KyEntity* entity, float dt);
}  // namespace KyUITransitions
