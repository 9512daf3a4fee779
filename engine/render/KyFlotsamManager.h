#pragma once
// Batches floating debris the way the foliage manager batches foliage: each
// flotsam entity appends one record per pass to the bucket of its (texture,
// fog) pair, and submitBuckets makes one draw command per non-empty bucket.
// The callback turns every record into a quad facing the drawing camera:
// horizontally along the camera's right axis (its z ignored), vertically
// along its up axis. The same two foliage shaders and vertex format; no
// shadows. Threads and bucket lifetimes as for the foliage manager.
#include "KyFoliageBucket.h"
#include "KyFoliageInstance.h"
#include "KyFoliagePipeline.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <vector>

class KyTextureAsset;

class KyFlotsamManager final : public KySystemComponentT<KyFlotsamManager> {
public:
    static constexpr const char* kComponentName = "KyFlotsamManager";
    static constexpr int kGroupCount = 2;

    using KyBucket = KyFoliageBucket<KyFlotsamInstance>;

    KyFlotsamManager() = default;
    ~KyFlotsamManager() override;

    // Loads "Engine/Foliage/Simple" and "Engine/Foliage/Fog"; false (naming
    // the asset in the log) when the content lists shaders but one fails.
    bool init();
    void release() override;
    bool isEnabled() const { return true; }

    KyBucket* createBucket(KyTextureAsset* texture, bool fog);
    // The last reference waits for the drawing side, then removes the bucket.
    void releaseBucket(KyBucket* bucket);
    void addInstance(KyBucket* bucket, const KyFlotsamInstance& instance) { bucket->getInstances().push_back(instance); }
    void drawLayoutInstance(KyTextureAsset* texture, bool fog, const KyFlotsamInstance& instance);
    void submitBuckets();

    const std::vector<KyBucket*>& getBuckets(int group) const { return m_groups[group].buckets; }
    const KyFoliagePipeline& getPipeline(int group) const { return m_groups[group].pipeline; }

    static void drawBucket(void* data);

private:
    struct Group {
        KyFoliagePipeline pipeline;
        std::vector<KyBucket*> buckets;
    };
    Group m_groups[kGroupCount];
};
