#pragma once
// One drawable copy of a static model: the asset's scenes in four level-of-
// detail slots, the bands drawn nearest first (chosen by the scenes present
// and "Gfx/ModelComplexity"), one render command per visible part for the
// normal and reflection passes, for the ambient-occlusion depth pass (when
// the pass asks, with the material's variant-6 material) and per shadow
// cascade (the variant-4 material of a caster), and ray tests against the
// main scene's triangles (read from the buffers' CPU copies).
//
// Bands, C the complexity: LOD 1 present and C = 0: LOD 1, LOD 2; Ultra
// present and C = 2: Ultra, main, LOD 1, LOD 2; else main, LOD 1, LOD 2.
// Absent scenes leave their band empty; switch distance k (from which band
// k + 1 is drawn) is the asset's LOD k + 1 start distance when that band has
// a scene, else FLT_MAX. A faded instance (alpha below 255) draws opaque
// materials blended (ModulateAboveWater, or DepthPass then ColorPass with
// depthPrePassWhenFaded); translucent materials keep their own pass.
// clear flushes the render queue before it drops anything a queued command
// may read. Main thread, except the command callbacks.
#include "KyAabb.h"
#include "KyMatrix.h"
#include "KyModelInstance.h"

#include <cfloat>
#include <cstdint>
#include <string>

class KyGfxStaticScene;
class KyStaticModelAsset;
class KyVertexBuffer;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;
struct KyGfxScenePart;
struct KyGfxSceneNode;

class KyStaticModelInstance : public KyModelInstance {
public:
    enum Slot { kMain, kLod1, kLod2, kUltra, kSlotCount };
    static constexpr int kBandCount = 4;

    struct KyLodSlot {
        KyGfxStaticScene* scene = nullptr;  // one reference
        KyVertexBuffer* const* vertexColors = nullptr;  // not owned
        int32_t vertexColorCount = 0;
        // One buffer of 4-byte colours per mesh; a count equal to the
        // scene's mesh count must match every mesh's vertex count, else
        // false and the list stays empty. Count 0 or no scene: empty, true.
        bool setVertexColors(KyVertexBuffer* const* buffers, int32_t count);
    };

    // Reads "Gfx/ModelComplexity" (1 without it) and follows its changes.
    KyStaticModelInstance();
    ~KyStaticModelInstance() override;
    KyStaticModelInstance(const KyStaticModelInstance&) = delete;
    KyStaticModelInstance& operator=(const KyStaticModelInstance&) = delete;

    // The same name as the held asset keeps it; an unknown name leaves the
    // instance empty.
    void setModelAsset(const std::string& name);
    void setScenes(KyGfxStaticScene* main, KyGfxStaticScene* lod1, KyGfxStaticScene* lod2, KyGfxStaticScene* ultra);
    // A value not above 0 takes the asset's distance (FLT_MAX without one).
    void setLodDistances(float a, float b, float c);
    void onModelComplexityChanged(int32_t complexity);
    void clear();

    void draw(const KyMatrix& world, const KyGfxDrawParams& params, float distance);
    void drawShadow(const KyMatrix& world, const KyGfxDrawShadowParams& params, float distance);
    // Segment start-end against the main scene; a hit moves `end` to the
    // nearest hit and answers true. With `castersOnly` parts whose material
    // casts no shadow are skipped, and so are triangles touching the end.
    bool collideRay(const KyMatrix& world, const KyVector3& start, KyVector3& end, bool castersOnly) const;
    // The main scene's bounds, or the zero box.
    KyAabb getAabb() const;

    // The band `distance` falls in (-1 for none) and its scene.
    int bandAt(float distance) const;
    const KyGfxStaticScene* sceneAt(float distance) const;

    KyStaticModelAsset* asset = nullptr;
    KyLodSlot slots[kSlotCount];
    KyLodSlot* bands[kBandCount] = {};
    float switchDistances[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float rejectionScale = 1.0f;
    int32_t modelComplexity = 1;

private:
    void chooseBands();
    void applyAssetDistances();
    void queuePart(const KyGfxScenePart& part, const KyMatrix& m, const KyGfxDrawParams& params,
                   const KyLodSlot& band) const;
    void queueNode(const KyGfxSceneNode& node, const KyMatrix& parent, const KyGfxDrawParams& params,
                   const KyLodSlot& band) const;
    void queueShadowPart(const KyGfxScenePart& part, const KyMatrix& m, const KyGfxDrawShadowParams& params) const;
    void queueShadowNode(const KyGfxSceneNode& node, const KyMatrix& parent,
                         const KyGfxDrawShadowParams& params) const;

    std::string m_assetName;
};
