#pragma once
// Fire-and-forget effects: a fixed pool of KyPfxEntity, each able to carry
// one running system instance. createEntity hands one out by handle, the
// "Final" tick advances every active effect, keeps its draw bounds and takes
// it back in the tick its instance turns idle. A handle is
// (generation << shift) + slot; the generation of a slot rises every time
// it is handed out, so the handles of finished effects resolve to null.
// 0 is never a handle. Main thread only.
#include "KyList.h"
#include "KyMatrix.h"
#include "KyPfxEntity.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <vector>

class KyPfxManager final : public KySystemComponentT<KyPfxManager> {
public:
    static constexpr const char* kComponentName = "KyPfxManager";
    static constexpr int32_t kDefaultPoolSize = 64;

    KyPfxManager() = default;
    ~KyPfxManager() override;
    KyPfxManager(const KyPfxManager&) = delete;
    KyPfxManager& operator=(const KyPfxManager&) = delete;

    // A pool of 64 and the tick in "Final".
    bool init();
    // Unregisters the tick, takes back every active effect and destroys the
    // pool.
    void preRelease() override;

    // Sizes the pool of a manager without active effects (negative counts
    // as 0) and numbers the slots from the head of the free list.
    void setPoolSize(int32_t count);
    // An entity carrying an idle instance of the system at `path`, for the
    // caller to place and start; 0 when the pool is exhausted or no instance
    // can be made.
    uint32_t createEntity(const char* path);
    // Fire and forget: createEntity, the transform with its Euler angles into
    // the instance, then start. The handle, or 0 when nothing was made.
    uint32_t startEffect(const char* path, const KyMatrix& transform);
    // The active entity of the handle; null for 0 and for stale handles.
    KyPfxEntity* getEntity(uint32_t handle) const;
    void releaseEntity(KyPfxEntity* entity);
    // Called when a game ends and before a particle asset unloads.
    void releaseAllEntities();

    // Phase "Final".
    void tick(float dt);

    int32_t getPoolSize() const { return m_poolSize; }
    int32_t getActiveCount() const { return m_active.getCount(); }
    // The most entities active at once since the pool was last sized.
    int32_t getPeakActiveCount() const { return m_peakActive; }
    int32_t getFreeCount() const { return m_free.getCount(); }
    uint32_t getIndexMask() const { return m_indexMask; }
    uint32_t getGenerationShift() const { return m_generationShift; }
    uint32_t getMaxGeneration() const { return m_maxGeneration; }
    const KyList<KyPfxEntity>& getActiveEntities() const { return m_active; }

private:
    void destroyPool();

    int32_t m_poolSize = 0;
    int32_t m_peakActive = 0;
    std::vector<KyPfxEntity*> m_slots;
    uint32_t m_indexMask = 0;
    uint32_t m_generationShift = 0;
    uint32_t m_maxGeneration = 0xFFFFFFFFu;
    KyList<KyPfxEntity> m_free;
    KyList<KyPfxEntity> m_active;
    bool m_tickRegistered = false;
};
