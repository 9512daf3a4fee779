#pragma once
// One event sent down an entity tree each frame, with the effect of
// handleEventRecursive on the root, from a flat list of the tree's entities
// in walk order with their handlers for the event. A frame then calls the
// handlers one after the other instead of visiting every entity: entities
// without a handler are passed over without reading them, and the list
// itself is read in order.
//
// The list is built again when the root changes or any entity tree or event
// map has changed since (KyEntity::treeRevision, KyEventMap::revision). A
// handler that changes a tree or a map in the middle of a send makes the
// rest of that send go on as handleEventRecursive would from the same place:
// the children of the entity whose handler ran, then the later siblings of
// it and of each of its ancestors, all read from the live tree. Entity types
// that override handleEventRecursive are not walked this way; a send made
// from inside one of this walk's handlers walks the live tree. Main thread
// only, like the trees it walks.
#include "KyEventMap.h"

#include <cstdint>
#include <vector>

class KyEntity;
class KyParams;
class KyTransformComponent;

class KyEntityEventWalk {
public:
    explicit KyEntityEventWalk(uint32_t eventHash) : m_eventHash(eventHash) {}

    void send(KyEntity& root, const KyParams& params);
    uint32_t getEventHash() const { return m_eventHash; }
    // Times the list was built; for tests.
    uint32_t getBuildCount() const { return m_builds; }

private:
    // Every entity of the tree in walk order.
    struct Step {
        KyEntity* entity;
        // The step of the parent (-1 for the root) and the place among its
        // children, to go on from here in the live tree.
        int32_t parent;
        uint32_t childIndex;
    };
    // The entities with a handler, in walk order.
    struct Call {
        const KyEventMap::Handler* handler;
        // The entity's transform, whose world translation and scale most
        // handlers of drawing events read; fetched ahead.
        const KyTransformComponent* transform;
        uint32_t step;
    };

    bool isCurrent(const KyEntity& root) const {
        return m_root == &root && m_treeRevision == KyEntity::treeRevision() &&
               m_mapRevision == KyEventMap::revision();
    }
    void build(KyEntity& root);
    void addSteps(KyEntity& entity, int32_t parent, uint32_t childIndex);
    void finishFrom(size_t step, const KyParams& params);

    uint32_t m_eventHash;
    uint32_t m_builds = 0;
    // A send from inside a handler walks the live tree instead.
    bool m_sending = false;
    const KyEntity* m_root = nullptr;
    uint64_t m_treeRevision = 0;
    uint64_t m_mapRevision = 0;
    std::vector<Step> m_steps;
    std::vector<Call> m_calls;
};
