#include "KyEntityEventWalk.h"

#include "KyEntity.h"

void KyEntityEventWalk::build(KyEntity& root) {
    m_steps.clear();
    m_calls.clear();
    addSteps(root, -1, 0);
    m_root = &root;
    m_treeRevision = KyEntity::treeRevision();
    m_mapRevision = KyEventMap::revision();
    ++m_builds;
}

void KyEntityEventWalk::addSteps(KyEntity& entity, int32_t parent, uint32_t childIndex) {
    const int32_t self = int32_t(m_steps.size());
    m_steps.push_back({&entity, parent, childIndex});
    // An empty handler does nothing, and filling it counts as a change.
    if (const KyEventMap::Handler* handler = entity.getEventMap().findHandler(m_eventHash); handler && *handler)
        m_calls.push_back({handler, entity.getTransform(), uint32_t(self)});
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
    const Call* calls = m_calls.data();
    const size_t count = m_calls.size();
    const uint64_t treeRevision = m_treeRevision, mapRevision = m_mapRevision;
    for (size_t i = 0; i < count; ++i) {
        // Two calls on, the handler's function object (in the entity's first
        // lines, which its code reads next) and the transform's line of
        // world translation and scale.
        if (i + 2 < count) {
            __builtin_prefetch(calls[i + 2].handler);
            if (const KyTransformComponent* t = calls[i + 2].transform) __builtin_prefetch(&t->getWorldScale());
        }
        (*calls[i].handler)(params);
        if (KyEntity::treeRevision() != treeRevision || KyEventMap::revision() != mapRevision) {
            m_sending = false;
            finishFrom(calls[i].step, params);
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
