#pragma once
// The fixed-size records that foliage, leaves, tree impostors and flotsam
// append to their buckets every pass, and the command blocks their batches
// carry to the drawing thread. Records are plain copies: a batch's block is
// a header and then its records, read only by the batch's callback.
#include "KyColor.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstddef>
#include <cstdint>

class KyTextureAsset;

// One upright or camera-facing quad of the colour pass: corners are
// position -/+ halfWidth -/+ halfHeight.
struct KyFoliageInstance {
    KyVector3 position;
    KyVector3 halfWidth;   // centre to the right edge
    KyVector3 halfHeight;  // centre to the top edge
    KyColor color;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// One light-facing quad of a shadow cascade. The command block holds only
// the first kPackedSize bytes of each record.
struct KyFoliageShadowInstance {
    static constexpr uint32_t kPackedSize = 40;
    KyVector3 position;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};
static_assert(offsetof(KyFoliageShadowInstance, v1) + sizeof(float) == KyFoliageShadowInstance::kPackedSize);

// A floating quad that faces the drawing camera: half width scale.x, half
// height scale.z (scale.y is not read).
struct KyFlotsamInstance {
    KyVector3 position;
    KyVector3 scale;
    KyColor color;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// The start of every batch's block, padded to 16 bytes; the records follow.
struct alignas(16) KyFoliageBatchHeader {
    KyTextureAsset* texture;
    uint32_t count;
};
static_assert(sizeof(KyFoliageBatchHeader) == 16);

// The start of a shadow batch's block: the cascade's crop matrix, the two
// axes the quads span (facing the light) and the header.
struct KyFoliageShadowBatchHeader {
    KyMatrix cropMatrix;
    KyVector3 horizontal;
    KyVector3 vertical;
    KyFoliageBatchHeader header;
};
static_assert(sizeof(KyFoliageShadowBatchHeader) == 112);

namespace KyFoliageLimits {
// The drawing thread's scratch pad: a batch whose vertices would not fit is
// dropped whole, never split.
inline constexpr uint32_t kVertexBytes = 262144;
inline constexpr uint32_t kColorVertexSize = 24;
inline constexpr uint32_t kShadowVertexSize = 20;
inline constexpr uint32_t kMaxColorQuads = kVertexBytes / (4 * kColorVertexSize);    // 2,730
inline constexpr uint32_t kMaxShadowQuads = kVertexBytes / (4 * kShadowVertexSize);  // 3,276
}  // namespace KyFoliageLimits
