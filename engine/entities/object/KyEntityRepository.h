#pragma once
// Knows the live entities and projects. Entities register under their
// long-name hash when their tree is post-loaded and leave when it is
// pre-released (through the entity model's repository hooks, installed at
// init), so an entity record of a KyParams turns back into the entity.
// Projects register the name of their root entity while initialised. No
// reference is held on registered entities: they must be pre-released
// before they are destroyed. Entities handed to the release queue are
// pre-released and released in phase "PostDecision" once ready, or all at
// once by releaseDeferredEntities. Main thread only (checked in debug and
// sanitizer builds).
#include "KySystemComponent.h"
#include "KyThreadCheck.h"

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <unordered_map>

class KyEntity;

class KyEntityRepository final : public KySystemComponentT<KyEntityRepository> {
public:
    static constexpr const char* kComponentName = "KyEntityRepository";

    KyEntityRepository() = default;
    // Frees the queue without releasing its entities.
    ~KyEntityRepository() override;

    // Registers the per-frame work in "PostDecision" and installs the hooks
    // (repository add / remove, entity look-up of argument packs).
    bool init();
    void preRelease() override { releaseDeferredEntities(); }
    void release() override;

    // One entity per hash: a later registration replaces the earlier one.
    void addEntity(KyEntity* entity);
    // Erases the entry of the entity's hash, whichever entity it holds.
    void removeEntity(KyEntity* entity);
    KyEntity* findEntity(uint32_t longNameHash) const;
    size_t getEntityCount() const { return m_entities.size(); }

    // `projectRoot` is the project's root entity; its name is the key.
    void addProject(const KyEntity* projectRoot);
    void removeProject(const KyEntity* projectRoot);
    bool hasProject(const std::string& rootName) const;

    // Takes over the caller's reference; `ready` entries go at the next
    // per-frame pass.
    void deferRelease(KyEntity* entity, bool ready);
    // Pre-releases and releases every queued entity, ready or not.
    void releaseDeferredEntities();
    int32_t getDeferredCount() const { return m_queueCount; }

    // The per-frame work (phase "PostDecision").
    void tick(float step);

private:
    struct QueueEntry {
        KyEntity* entity;
        bool ready;
    };
    static void releaseEntry(QueueEntry& entry);

    std::set<std::string> m_liveProjects;
    std::unordered_map<uint32_t, KyEntity*> m_entities;
    std::list<QueueEntry> m_queue;
    int32_t m_queueCount = 0;
    KyThreadCheck m_threadCheck;
};
