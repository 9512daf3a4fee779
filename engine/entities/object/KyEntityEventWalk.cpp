#include "KyEntityEventWalk.h"

#include "KyEntity.h"

void KyEntityEventWalk::build(KyEntity& root) {
    m_steps.clear();
    addSteps(root, -1, 0);
    m_root = &root;
    m_treeRevision = KyEntity::treeRevision();
    m_mapRevision = KyEventMap::revision();
    ++m_builds;
}

void KyEntityEventWalk::addSteps(KyEntity& entity, int32_t parent, uint32_t childIndex) {
    const int32_t self = int32_t(m_steps.size());
    m_steps.push_back(
        {&entity, entity.getEventMap().findHandler(m_eventHash), entity.getTransform(), parent, childIndex});
    const std::vector<KyEntity*>& children = entity.getChildren();
    for (size_t i = 0; i < children.size(); ++i) addSteps(*children[i], self, uint32_t(i));
}

void KyEntityEventWalk::send(KyEntity& root, const KyParams& params) {
    if (m_sending) {
        root.handleEventRecursive(m_eventHash, params);
        return;
    }
    if (!isCurrent(root)) build(root);
    m_sending = true;
    const Step* steps = m_steps.data();
    const size_t count = m_steps.size();
    for (size_t i = 0; i < count; ++i) {
        // Two steps on, the handler's function object (in the entity's first
        // lines, which its code reads next) and the transform's line of
        // world translation and scale.
        if (i + 2 < count && steps[i + 2].handler) {
            __builtin_prefetch(steps[i + 2].handler);
            if (const KyTransformComponent* t = steps[i + 2].transform) __builtin_prefetch(&t->getWorldScale());
        }
        const KyEventMap::Handler* handler = steps[i].handler;
        if (!handler || !*handler) continue;
        (*handler)(params);
        if (!isCurrent(root)) {
            m_sending = false;
            finishFrom(i, params);
            return;
        }
    }
    m_sending = false;
}

void KyEntityEventWalk::finishFrom(size_t step, const KyParams& params) {
    // What handleEventRecursive still does after the handler of this step:
    // the entity's children, then, one level up at a time, the siblings
    // after the child it came down through, with the counts read live.
    // The steps are copied first: a new send from a handler may rebuild
    // the list.
    std::vector<Step> path;
    for (int32_t s = int32_t(step); s >= 0; s = m_steps[size_t(s)].parent) path.push_back(m_steps[size_t(s)]);
    KyEntity* entity = path.front().entity;
    for (size_t i = 0; i < entity->getChildren().size(); ++i)
        entity->getChildren()[i]->handleEventRecursive(m_eventHash, params);
    for (size_t level = 1; level < path.size(); ++level) {
        KyEntity* parent = path[level].entity;
        for (size_t i = size_t(path[level - 1].childIndex) + 1; i < parent->getChildren().size(); ++i)
            parent->getChildren()[i]->handleEventRecursive(m_eventHash, params);
    }
}
