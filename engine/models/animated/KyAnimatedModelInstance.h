#pragma once
// One drawable copy of an animated model: the scenes it draws per distance
// band (chosen from the asset's levels and "Gfx/ModelComplexity"), the pose
// turned into bone matrices and skinning matrices, and the draw, shadow and
// overlay commands of its parts.
//
// Skinning matrices are double-buffered: a pose writes the array of index
// writeIndex while the render thread may still draw last frame's commands,
// which point into the other one; swapMatrixBuffers after each pose flips
// them. Per frame: pose, setPose (or setPoseFromRagdoll), swapMatrixBuffers,
// then draw. Each array remembers the last frame whose commands point into
// it, so that passes posed but not drawn stay safe: a pose never writes the
// array of the frame the render thread may be drawing; it writes the other
// one instead (made the write side), and waits for that frame only when
// both are its. Without a pose the skinning matrices are identity (bind pose).
// clear flushes the render queue before it frees anything a queued command
// may read. The arrays are sized when a model is set: posing allocates
// nothing. Main thread, except the command callbacks.
#include "KyAabb.h"
#include "KyArray.h"
#include "KyMatrix.h"
#include "KyModelInstance.h"

#include <cfloat>
#include <cstdint>
#include <string>

class KyAnimatedModelAsset;
class KyAnimatedSkeleton;
class KyGfxAnimatedScene;
class KyRagdollIF;
class KySkeleton;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;
struct KyModelDrawParams;

class KyAnimatedModelInstance : public KyModelInstance {
public:
    // Reads "Gfx/ModelComplexity" (1 without it) and follows its changes.
    KyAnimatedModelInstance();
    ~KyAnimatedModelInstance() override;
    KyAnimatedModelInstance(const KyAnimatedModelInstance&) = delete;
    KyAnimatedModelInstance& operator=(const KyAnimatedModelInstance&) = delete;

    // Loads the named "KyAnimatedModelAsset" and shows it with the asset's
    // distances; the same name as the loaded asset keeps it. A failed load
    // leaves the instance empty.
    void setModelAsset(const std::string& name);
    // Shows these (each referenced; any but the skeleton may be null); the
    // distances are left to the caller.
    void setModel(KySkeleton* skeleton, KyGfxAnimatedScene* main, KyGfxAnimatedScene* lod1,
                  KyGfxAnimatedScene* ultra);
    void clear();
    // A value not above 0 takes the asset's distance (FLT_MAX without one).
    void setLodDistances(float lod1Distance, float lod2Distance);
    void onModelComplexityChanged(int32_t complexity);

    // With a pose: its model-space bones, skinning = inverse bind x bone,
    // bounds = the pose's bounds grown by the margin, root = bone 0. Null:
    // the bind pose with identity skinning; bounds unchanged.
    void setPose(const KyAnimatedSkeleton* pose);
    // Bones from the ragdoll's bodies under `entityMatrix`; bounds = the box
    // of bones 1..n-1 grown by the margin (the zero box grown by it for
    // fewer than 2 bones).
    void setPoseFromRagdoll(const KyMatrix& entityMatrix, const KyRagdollIF& ragdoll);
    void swapMatrixBuffers();

    void draw(const KyMatrix& world, const KyGfxDrawParams& params, float distance);
    void drawShadow(const KyMatrix& world, const KyGfxDrawShadowParams& params, float distance);
    // Development overlay: bounds, bone axes and the scene's statistics.
    void drawInfo(const KyMatrix& world, const KyModelDrawParams& params, float distance);

    // The scene of the band `distance` falls in; null for none.
    const KyGfxAnimatedScene* sceneAt(float distance) const;

    bool hasModel() const { return skeleton != nullptr; }
    int32_t getBoneCount() const { return m_boneCount; }
    const KyMatrix* getSkinningMatrices(int index) const { return skinningMatrices[index].data(); }

    KyAnimatedModelAsset* asset = nullptr;
    KySkeleton* skeleton = nullptr;
    KyGfxAnimatedScene* mainScene = nullptr;
    KyGfxAnimatedScene* lod1Scene = nullptr;
    KyGfxAnimatedScene* ultraScene = nullptr;
    const KyGfxAnimatedScene* nearScene = nullptr;
    const KyGfxAnimatedScene* midScene = nullptr;
    const KyGfxAnimatedScene* farScene = nullptr;
    float midStartDistance = FLT_MAX;
    float farStartDistance = FLT_MAX;
    KyArray<KyMatrix> boneMatrices;
    KyArray<KyMatrix> skinningMatrices[2];
    int32_t writeIndex = 0;
    int32_t drawIndex = 1;
    KyAabb bounds{KyVector3(0, 0, 0), KyVector3(0, 0, 0)};
    float margin = 0.0f;
    KyMatrix rootMatrix;
    int32_t modelComplexity = 1;

private:
    void chooseBands();
    void applyAssetDistances();
    void writeSkinning();
    // The array a pose writes now (see the class comment).
    KyMatrix* poseTarget();
    void noteDrawn();
    void queuePart(const struct KyGfxScenePart& part, const KyMatrix& world, const KyGfxDrawParams& params) const;

    std::string m_assetName;
    int32_t m_boneCount = 0;
    // Serial of the last frame whose commands point into each array.
    uint64_t m_readBy[2] = {0, 0};
};
