#pragma once
// Batches the many small textured quads of foliage, tree leaves and tree
// impostors. Entities draw nothing themselves: during a pass they append one
// record per visible quad to a bucket, keyed by texture and fog flag, and at
// the end of the pass submitBuckets turns every non-empty bucket into one
// draw command whose callback expands the records into quads on the drawing
// thread and makes one indexed draw call. Shadow buckets do the same for
// the shadow cascades, one command per (texture, cascade), with quads that
// always face the light.
//
// Groups: 0 plain ("Engine/Foliage/Simple"), 1 fogged ("Engine/Foliage/Fog");
// shadows use "Engine/Foliage/Shadow". A batch whose vertices would not fit
// the drawing thread's scratch pad (more than 2,730 colour quads or 3,276
// shadow quads) is dropped whole.
//
// Threads: buckets are made, filled, submitted and released on the main
// thread; callbacks read only the copies in command memory. Each bucket
// keeps a reference to its texture asset, and releasing the last reference
// of a bucket waits for the drawing side first, because queued batches
// still name the asset.
#include "KyArray.h"
#include "KyFoliageBucket.h"
#include "KyFoliageInstance.h"
#include "KyFoliagePipeline.h"
#include "KyMatrix.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <vector>

class KyTextureAsset;
struct KyGfxDrawShadowParams;
struct KyShaderConstant;

class KyFoliageManager final : public KySystemComponentT<KyFoliageManager> {
public:
    static constexpr const char* kComponentName = "KyFoliageManager";
    static constexpr int kGroupCount = 2;
    static constexpr int kCascadeCount = 4;

    using KyBucket = KyFoliageBucket<KyFoliageInstance>;

    // One array of shadow records per cascade, each starting with room for 8.
    class KyShadowBucket : public KyFoliageBucketBase {
    public:
        explicit KyShadowBucket(KyTextureAsset* texture, uint8_t group = 0);
        KyArray<KyFoliageShadowInstance>& getInstances(int cascade) { return m_instances[cascade]; }
        const KyArray<KyFoliageShadowInstance>& getInstances(int cascade) const { return m_instances[cascade]; }

    private:
        KyArray<KyFoliageShadowInstance> m_instances[kCascadeCount];
    };

    KyFoliageManager() = default;
    ~KyFoliageManager() override;

    // Loads the three shaders. False (naming the asset in the log) when the
    // content lists shaders but one of them cannot be made.
    bool init();
    void release() override;
    bool isEnabled() const { return true; }

    // The bucket of (texture, fog): an existing one gains a reference, else a
    // new one (one reference) goes at the end of its group's list.
    KyBucket* createBucket(KyTextureAsset* texture, bool fog);
    // Drops one reference; the last one removes the bucket from its group.
    // Null is ignored.
    void releaseBucket(KyBucket* bucket);
    KyShadowBucket* createShadowBucket(KyTextureAsset* texture);
    void releaseShadowBucket(KyShadowBucket* bucket);

    void addInstance(KyBucket* bucket, const KyFoliageInstance& instance) { bucket->getInstances().push_back(instance); }
    // Appends to array i for each bit i of the 4-bit cascade mask.
    void addShadowInstance(KyShadowBucket* bucket, const KyFoliageShadowInstance& instance, uint32_t cascadeMask);
    // Layout preview: one record queued at once (translucency Opaque).
    void drawLayoutInstance(KyTextureAsset* texture, bool fog, const KyFoliageInstance& instance);

    // End of a colour pass: one command per non-empty bucket, group 0 first,
    // each in list order; the buckets are emptied.
    void submitBuckets();
    // After a shadow pass's casters: rebuilds the light-facing orientation,
    // then for each shadow bucket and each cascade the pass covers (cascades
    // flag .. flag + cascadeCount - 1, with the crop matrices of the params)
    // one command at viewport layer Shadow (cascade + 1); those arrays are
    // emptied. The sort state keeps the last layer written.
    void submitShadowBuckets(const KyGfxDrawShadowParams& params);

    // The light-facing orientation as last rebuilt: row 1 the light's
    // direction, row 0 direction x (0, 0, 1), row 2 row 0 x direction.
    const KyMatrix& getShadowOrientation() const { return m_shadowOrientation; }
    const std::vector<KyBucket*>& getBuckets(int group) const { return m_groups[group].buckets; }
    const std::vector<KyShadowBucket*>& getShadowBuckets() const { return m_shadowBuckets; }
    const KyFoliagePipeline& getPipeline(int group) const { return m_groups[group].pipeline; }
    const KyFoliagePipeline& getShadowPipeline() const { return m_shadowPipeline; }

    // Four colour vertices (24 bytes each) of the quad p -/+ right -/+ up:
    // lower left (u0, v0), lower right (u1, v0), upper right (u1, v1), upper
    // left (u0, v1).
    static void writeColorQuad(void* out, const KyVector3& p, const KyVector3& right, const KyVector3& up,
                               const KyColor& color, float u0, float v0, float u1, float v1);
    // Command callbacks (drawing thread).
    static void drawBucket(void* data);
    static void drawShadowBucket(void* data);

private:
    struct Group {
        KyFoliagePipeline pipeline;
        std::vector<KyBucket*> buckets;  // creation order
    };

    Group m_groups[kGroupCount];
    KyFoliagePipeline m_shadowPipeline;
    const KyShaderConstant* m_cropMatrixHandle = nullptr;
    std::vector<KyShadowBucket*> m_shadowBuckets;
    KyMatrix m_shadowOrientation;
};
