/*
 * Groups flotsam by texture, without fog in group 0 and with fog in group 1, and draws each batch
 * as quads turned to the camera. Entities obtain buckets through createBucket and return them
 * through releaseBucket. submitBuckets hands over whole buckets and drawLayoutInstance queues a
 * single record; both pass drawBucket as the callback that expands records into vertices.
 * Pipelines, limits and vertex format are shared with the foliage code.
 */
#include "KyFlotsamManager.h"

#include "KyCamera.h"
#include "KyFoliageManager.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"

KyFlotsamManager::~KyFlotsamManager() { release(); }

bool KyFlotsamManager::init() {
    // Stops at the first failure; a group already set up stays so until release.
    for (int g = 0; g < kGroupCount; ++g)
        if (!m_groups[g].pipeline.init(KyFoliagePipeline::kColorShaders[g], KyFoliagePipeline::colorLayout(), false)) return false;
    return true;
}

// Runs again from the destructor after an explicit call, so releasing a pipeline twice has to be
// harmless.
void KyFlotsamManager::release() {
    for (Group& g : m_groups) g.pipeline.release();
}

KyFlotsamManager::KyBucket* KyFlotsamManager::createBucket(KyTextureAsset* texture, bool fog) {
    const uint8_t group = fog ? 1 : 0;
    return KyFoliageBucketBase::find(m_groups[group].buckets, texture, group);
}

void KyFlotsamManager::releaseBucket(KyBucket* bucket) {
    // The bucket's own group picks the list it came from; the mask keeps the index at 0 or 1.
    if (bucket) KyFoliageBucketBase::release(bucket, m_groups[bucket->getGroup() & 1].buckets);
}

void KyFlotsamManager::drawLayoutInstance(KyTextureAsset* texture, bool fog, const KyFlotsamInstance& instance) {
    if (KyGfxSort* sort = KyGfxSort::instance())
        KyBucket::queue(*sort, texture, &instance, 1, KyGfxSortTranslucencyType::Opaque,
                        m_groups[fog ? 1 : 0].pipeline.getMaterial(), &drawBucket);
}

void KyFlotsamManager::submitBuckets() {
    for (Group& g : m_groups) KyBucket::submitAll(g.buckets, g.pipeline.getMaterial(), &drawBucket);
}

void KyFlotsamManager::drawBucket(void* data) {
    const auto* header = static_cast<const KyFoliageBatchHeader*>(data);
    const uint32_t n = header->count;
    // A batch over the limit is counted and dropped whole, not cut short.
    if (n > KyFoliageLimits::kMaxColorQuads) KyGfxUtil::countScratchPadDrop();
    if (n == 0 || n > KyFoliageLimits::kMaxColorQuads) return;
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    if (!gfx || !util || !sort) return;
    const uint16_t* indices = util->getQuadIndices(int32_t(n));
    uint8_t* vertices = KyGfxUtil::getScratchPad(1);
    if (!indices || !vertices) return;
    gfx->setTexture(0, header->texture ? header->texture->getTexture() : nullptr);
    const KyMatrix& view = sort->getRenderCamera().getCameraTransform();
    const KyVector3 right = view.getRow(0);
    const KyVector3 up = view.getRow(2);
    // The records lie directly behind the header, header->count of them.
    const auto* records = reinterpret_cast<const KyFlotsamInstance*>(header + 1);
    for (uint32_t i = 0; i < n; ++i) {
        const KyFlotsamInstance& r = records[i];
        const float w = r.scale.x, h = r.scale.z;
        // Each record fills four vertices, so record 3 starts at vertex 12. Zeroing Z in the right
        // vector keeps the quad's width level when the camera rolls. Width comes from the X scale
        // and height from Z; the Y scale is not used.
        KyFoliageManager::writeColorQuad(vertices + i * 4 * KyFoliageLimits::kColorVertexSize, r.position,
                                         KyVector3(right.x * w, right.y * w, 0.0f), up * h, r.color, r.u0, r.v0,
                                         r.u1, r.v1);
    }
    // Two triangles share the four vertices of a quad: 3 records give 12 vertices and 6 triangles.
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, 4 * n, 2 * n, indices, vertices);
}
