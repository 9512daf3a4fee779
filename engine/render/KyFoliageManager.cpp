/*
 * Carries quads from the main thread to the drawing thread. Entities take buckets and append
 * records; the submit methods copy each non-empty array into a command block, a header followed by
 * the records, and then empty it. The static callbacks later read that block and expand each
 * record into four vertices in the scratch pad. init must run first so that the pipelines can
 * supply materials. submitShadowBuckets also leaves m_shadowOrientation behind for the casters of
 * the following pass.
 */
#include "KyFoliageManager.h"

#include "KyGfx.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyLightManager.h"
#include "KyMathUtil.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"

#include <algorithm>
#include <cstring>

namespace {
using Translucency = KyGfxSortTranslucencyType;

constexpr const char* kFoliageShadowShader = "Engine/Foliage/Shadow";

// Written straight into the vertex data, so order and size matter: five floats take 20 bytes and
// the colour the remaining 4 of the 24 that kMaxColorQuads is computed from.
struct KyFoliageColorVertex {
    float x, y, z, u, v;
    KyColor color;
};
static_assert(sizeof(KyFoliageColorVertex) == KyFoliageLimits::kColorVertexSize);

struct KyFoliageShadowVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(KyFoliageShadowVertex) == KyFoliageLimits::kShadowVertexSize);

void bindFoliageTexture(const KyTextureAsset* asset) {
    if (KyGfx* gfx = KyGfx::instance()) gfx->setTexture(0, asset ? asset->getTexture() : nullptr);
}
}  // namespace

void KyFoliageManager::writeColorQuad(void* out, const KyVector3& p, const KyVector3& right, const KyVector3& up,
                                      const KyColor& color, float u0, float v0, float u1, float v1) {
    auto* vertices = static_cast<KyFoliageColorVertex*>(out);
    // Corners run round the edge, and u and v below must keep the same order. With p (0, 0, 1),
    // right (1, 0, 0) and up (0, 0, 1) they are (-1, 0, 0), (1, 0, 0), (1, 0, 2) and (-1, 0, 2).
    const KyVector3 c[4] = {p - right - up, p + right - up, p + right + up, p - right + up};
    const float u[4] = {u0, u1, u1, u0};
    const float v[4] = {v0, v0, v1, v1};
    for (int k = 0; k < 4; ++k) vertices[k] = {c[k].x, c[k].y, c[k].z, u[k], v[k], color};
}

// --- buckets -------------------------------------------------------------------

KyFoliageManager::KyShadowBucket::KyShadowBucket(KyTextureAsset* texture, uint8_t group)
    : KyFoliageBucketBase(texture, group) {
    for (KyArray<KyFoliageShadowInstance>& a : m_instances) a.reserve(8);
}

// --- component -----------------------------------------------------------------

KyFoliageManager::~KyFoliageManager() { release(); }

bool KyFoliageManager::init() {
    for (int g = 0; g < kGroupCount; ++g)
        if (!m_groups[g].pipeline.init(KyFoliagePipeline::kColorShaders[g], KyFoliagePipeline::colorLayout(), false)) return false;
    if (!m_shadowPipeline.init(kFoliageShadowShader, KyFoliagePipeline::shadowLayout(), true)) return false;
    // A pipeline can succeed without a program; the handle then stays null and init still returns
    // true.
    if (KyShaderProgram* program = m_shadowPipeline.getProgram())
        m_cropMatrixHandle = program->getConstantByName("gShadowCropMatrix");
    return true;
}

void KyFoliageManager::release() {
    for (Group& g : m_groups) g.pipeline.release();
    m_shadowPipeline.release();
    m_cropMatrixHandle = nullptr;
}

KyFoliageManager::KyBucket* KyFoliageManager::createBucket(KyTextureAsset* texture, bool fog) {
    const uint8_t group = fog ? 1 : 0;
    // The group is also passed to the constructor, so that releaseBucket can later find the list
    // the bucket is in.
    return KyFoliageBucketBase::find(m_groups[group].buckets, texture, group);
}

void KyFoliageManager::releaseBucket(KyBucket* bucket) {
    // The null test is needed here because getGroup is called before the shared release makes its
    // own.
    if (bucket) KyFoliageBucketBase::release(bucket, m_groups[bucket->getGroup() & 1].buckets);
}

KyFoliageManager::KyShadowBucket* KyFoliageManager::createShadowBucket(KyTextureAsset* texture) {
    // Fog does not matter to shadows, so a plain and a fogged entity with one texture share this
    // bucket while using two colour buckets.
    return KyFoliageBucketBase::find(m_shadowBuckets, texture, uint8_t(0));
}

void KyFoliageManager::releaseShadowBucket(KyShadowBucket* bucket) {
    KyFoliageBucketBase::release(bucket, m_shadowBuckets);
}

void KyFoliageManager::addShadowInstance(KyShadowBucket* bucket, const KyFoliageShadowInstance& instance,
                                         uint32_t cascadeMask) {
    // Mask 5 (binary 0101) appends to arrays 0 and 2; bits above 3 are ignored.
    for (int i = 0; i < kCascadeCount; ++i)
        if (cascadeMask & (1u << i)) bucket->getInstances(i).push_back(instance);
}

// --- submission ----------------------------------------------------------------

void KyFoliageManager::drawLayoutInstance(KyTextureAsset* texture, bool fog, const KyFoliageInstance& instance) {
    if (KyGfxSort* sort = KyGfxSort::instance())
        KyBucket::queue(*sort, texture, &instance, 1, Translucency::Opaque, m_groups[fog ? 1 : 0].pipeline.getMaterial(),
                        &drawBucket);
}

void KyFoliageManager::submitBuckets() {
    for (Group& g : m_groups) KyBucket::submitAll(g.buckets, g.pipeline.getMaterial(), &drawBucket);
}

void KyFoliageManager::submitShadowBuckets(const KyGfxDrawShadowParams& params) {
    KyVector3 direction(0, 0, -1);
    if (const KyLightManager* lights = KyLightManager::instance()) direction = lights->directionalLight.direction;
    m_shadowOrientation = KyMathUtil::buildOrientationMatrix(direction, KyVector3(0, 0, 1));
    // For a light along (0, 1, 0) row 0 is (1, 0, 0), which makes horizontal (-1, 0, 0) and
    // vertical (0, 0, 1).
    const KyVector3 horizontal = -m_shadowOrientation.getRow(0);
    const KyVector3 vertical = m_shadowOrientation.getRow(2);

    KyGfxSort* sort = KyGfxSort::instance();
    const int count = std::clamp(int(params.cascadeCount), 0, int(KyGfxDrawShadowParams::kMaxCascades));
    for (KyShadowBucket* b : m_shadowBuckets) {
        for (int c = 0; c < count; ++c) {
            // c picks the crop matrix while cascade picks the array and the layer: with flag 2 and
            // two cascades, matrices 0 and 1 go with arrays 2 and 3.
            const int cascade = int(params.flag) + c;
            if (cascade >= kCascadeCount) break;
            KyArray<KyFoliageShadowInstance>& records = b->getInstances(cascade);
            const int32_t n = records.size();
            if (n == 0) continue;
            // Three records need 112 + 3 x 40 = 232 bytes.
            const uint32_t size = uint32_t(sizeof(KyFoliageShadowBatchHeader)) +
                                  KyFoliageShadowInstance::kPackedSize * uint32_t(n);
            auto* block = sort ? static_cast<uint8_t*>(sort->allocateCommandData(size, 16)) : nullptr;
            if (block) {
                auto* head = reinterpret_cast<KyFoliageShadowBatchHeader*>(block);
                head->cropMatrix = params.cascadeMatrices[c];
                head->horizontal = horizontal;
                head->vertical = vertical;
                head->header.texture = b->getTexture();
                head->header.count = uint32_t(n);
                uint8_t* out = block + sizeof(KyFoliageShadowBatchHeader);
                for (const KyFoliageShadowInstance& r : records) {
                    // Copied one at a time because the array's stride is sizeof, which may include
                    // padding after v1, while drawShadowBucket steps by 40 bytes.
                    std::memcpy(out, &r, KyFoliageShadowInstance::kPackedSize);
                    out += KyFoliageShadowInstance::kPackedSize;
                }
                // The layer is sort state, not an argument of the command, so it must be set
                // before submitting.
                sort->setViewportLayer(
                    KyGfxSortViewportLayer(uint32_t(KyGfxSortViewportLayer::Shadow1) + uint32_t(cascade)));
                sort->submitDrawCommand(Translucency::Opaque, m_shadowPipeline.getMaterial(), nullptr,
                                        &drawShadowBucket, 0.0f);
            }
            // Emptied even when no block could be had, or these records would be sent again with
            // the next pass.
            records.clear();
        }
    }
}

// --- drawing thread --------------------------------------------------------------

void KyFoliageManager::drawBucket(void* data) {
    const auto* header = static_cast<const KyFoliageBatchHeader*>(data);
    const uint32_t n = header->count;
    // 2,730 quads take 262,080 of the pad's 262,144 bytes; 2,731 would need 262,176, so such a
    // batch is counted as dropped and nothing is drawn.
    if (n > KyFoliageLimits::kMaxColorQuads) KyGfxUtil::countScratchPadDrop();
    if (n == 0 || n > KyFoliageLimits::kMaxColorQuads) return;
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!gfx || !util) return;
    const uint16_t* indices = util->getQuadIndices(int32_t(n));
    auto* vertices = reinterpret_cast<KyFoliageColorVertex*>(KyGfxUtil::getScratchPad(1));
    if (!indices || !vertices) return;
    bindFoliageTexture(header->texture);
    const auto* records = reinterpret_cast<const KyFoliageInstance*>(header + 1);
    for (uint32_t i = 0; i < n; ++i) {
        const KyFoliageInstance& r = records[i];
        writeColorQuad(vertices + 4 * i, r.position, r.halfWidth, r.halfHeight, r.color, r.u0, r.v0, r.u1, r.v1);
    }
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, 4 * n, 2 * n, indices, vertices);
}

void KyFoliageManager::drawShadowBucket(void* data) {
    const auto* head = static_cast<const KyFoliageShadowBatchHeader*>(data);
    const uint32_t n = head->header.count;
    if (n > KyFoliageLimits::kMaxShadowQuads) KyGfxUtil::countScratchPadDrop();
    if (n == 0 || n > KyFoliageLimits::kMaxShadowQuads) return;
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    KyFoliageManager* self = instance();
    if (!gfx || !util) return;
    const uint16_t* indices = util->getQuadIndices(int32_t(n));
    auto* vertices = reinterpret_cast<KyFoliageShadowVertex*>(KyGfxUtil::getScratchPad(1));
    if (!indices || !vertices) return;
    bindFoliageTexture(head->header.texture);
    // Each cascade has its own crop matrix, so it is set for every batch. The callback is static
    // and reaches the pipeline through the instance.
    if (self)
        if (KyShaderProgram* program = self->m_shadowPipeline.getProgram())
            program->setConstantMatrix(self->m_cropMatrixHandle, head->cropMatrix);
    const uint8_t* in = reinterpret_cast<const uint8_t*>(head + 1);
    for (uint32_t i = 0; i < n; ++i, in += KyFoliageShadowInstance::kPackedSize) {
        KyFoliageShadowInstance r;
        // At a 40-byte stride a record may not be aligned for its type (the second starts at byte
        // 152 of the block), so it is copied to a local before its fields are read.
        std::memcpy(static_cast<void*>(&r), in, KyFoliageShadowInstance::kPackedSize);
        // The axes are shared by the whole batch, so a record needs only two lengths to give its
        // quad.
        const KyVector3 a = head->horizontal * r.halfWidth, b = head->vertical * r.halfHeight;
        const KyVector3 c[4] = {r.position - a - b, r.position + a - b, r.position + a + b, r.position - a + b};
        const float u[4] = {r.u0, r.u1, r.u1, r.u0};
        const float v[4] = {r.v0, r.v0, r.v1, r.v1};
        for (int k = 0; k < 4; ++k) vertices[4 * i + k] = {c[k].x, c[k].y, c[k].z, u[k], v[k]};
    }
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, 4 * n, 2 * n, indices, vertices);
}
