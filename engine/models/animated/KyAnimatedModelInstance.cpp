/*
 * Turns a skeleton pose into skinning matrices and queues the skinned parts of one level of detail
 * for the colour, depth and shadow passes. Setting a model takes references, picks a scene per
 * distance band and sizes the matrix arrays; a pose then fills the bone matrices and the
 * write-side skinning array. Drawing copies a small block per command into the sort queue's
 * memory, and the callbacks later read it to set material constants and issue the draw. The blocks
 * point at draw-side matrices and materials, so dropping a model starts with a queue flush.
 */
#include "KyAnimatedModelInstance.h"

#include "KyAnimatedModelAsset.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimationUtil.h"
#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyGfx.h"
#include "KyGfxAnimatedScene.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyLightManager.h"
#include "KyMaterialAsset.h"
#include "KyModelDrawParams.h"
#include "KyRagdollIF.h"
#include "KyScratchPad.h"
#include "KyShaderPatchIF.h"
#include "KyShaderProgram.h"
#include "KySkeleton.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const kModelComplexityKey = "Gfx/ModelComplexity";

// The block of one skinned part draw. The matrices point into the
// instance's draw-side array, which stays untouched until the next swap.
struct KyAnimatedPartDraw {
    KyMatrix world;
    KyColor color;
    float waterZ;
    KyMaterialAsset* material;
    uint32_t startIndex;
    uint32_t triangleCount;
    int32_t boneCount;
    const KyMatrix* skinning;
    // Applied only when the command runs, so the patch must outlive the queued command; null for
    // none.
    const KyShaderPatchIF* patch;
};

// The reduced block for passes that need no colour, water or light values. Each cascade gets its
// own, because the matrix differs.
struct KyAnimatedPassDraw {
    KyMatrix matrix;  // world x cascade for a caster, world for the depth pass
    KyMaterialAsset* material;
    uint32_t startIndex;
    uint32_t triangleCount;
    int32_t boneCount;
    const KyMatrix* skinning;
};

void animatedPartCallback(void* data) {
    const KyAnimatedPartDraw& d = *static_cast<const KyAnimatedPartDraw*>(data);
    const KyMaterialAsset* material = d.material;
    if (KyShaderProgram* program = material->getProgram()) {
        material->setModelMatrix(d.world);
        material->setColor(d.color);
        material->setWaterZ(d.waterZ);
        material->setMatrixArray(d.skinning, d.boneCount);
        if (material->wantsPerDrawLights()) {
            // Lights are looked up at the model's origin, not at the part's centre, so the parts
            // of one instance are lit from the same point.
            KyDynamicLightSet lights;
            if (const KyLightManager* manager = KyLightManager::instance())
                manager->getLights(d.world.getTranslation(), lights);
            // Set even without a light manager, so that the default set replaces whatever an
            // earlier draw left in the material.
            material->setPerDrawLights(lights.directions, lights.colors);
        }
        // The patch comes after the material's own constants so that it can override them.
        if (d.patch) d.patch->apply(program);
    }
    if (KyGfx* gfx = KyGfx::instance())
        gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.startIndex, d.triangleCount);
}

// A shadow caster (world x cascade) or the ambient-occlusion depth pass
// (world alone), skinned by the draw-side matrices.
void animatedShadowCallback(void* data) {
    const KyAnimatedPassDraw& d = *static_cast<const KyAnimatedPassDraw*>(data);
    d.material->setShadowModelMatrix(d.matrix);
    d.material->setShadowMatrixArray(d.skinning, d.boneCount);
    if (KyGfx* gfx = KyGfx::instance())
        gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.startIndex, d.triangleCount);
}

// Same block and draw as the shadow callback, but through the material's depth setters.
void animatedDepthCallback(void* data) {
    const KyAnimatedPassDraw& d = *static_cast<const KyAnimatedPassDraw*>(data);
    d.material->setDepthModelMatrix(d.matrix);
    d.material->setDepthMatrixArray(d.skinning, d.boneCount);
    if (KyGfx* gfx = KyGfx::instance())
        gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.startIndex, d.triangleCount);
}

// Whether the box under `m` (world x cascade, to clip space) can reach the
// cascade's square: some corner in front and the corners' extent meeting
// [-1, 1] in x and y.
bool animatedCascadeAccepts(const KyAabb& box, const KyMatrix& m) {
    // Inverted start values let the first corner set both limits on each axis.
    float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
    for (int i = 0; i < 8; ++i) {
        const KyVector3 p = box.getCorner(i);
        const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
        const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
        const float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
        // An affine matrix gives w = 1 and leaves x and y unchanged; the guard keeps a w near 0
        // from producing infinities.
        const float iw = std::fabs(w) > 1e-20f ? 1.0f / w : 1.0f;
        lo[0] = std::min(lo[0], x * iw);
        hi[0] = std::max(hi[0], x * iw);
        lo[1] = std::min(lo[1], y * iw);
        hi[1] = std::max(hi[1], y * iw);
    }
    // An overlap test on the corners' extent: x from 0.8 to 1.4 passes because 0.8 <= 1, while 1.1
    // to 1.4 is rejected. It may accept a box that misses the square, which only costs a draw.
    return hi[0] >= -1.0f && lo[0] <= 1.0f && hi[1] >= -1.0f && lo[1] <= 1.0f;
}

// A negative margin shrinks the box; setModel can produce one when the bones reach beyond the mesh
// on all sides.
KyAabb grownBox(const KyAabb& box, float margin) {
    return KyAabb(box.min - KyVector3(margin, margin, margin), box.max + KyVector3(margin, margin, margin));
}
}  // namespace

KyAnimatedModelInstance::KyAnimatedModelInstance() {
    if (KyConfigManager* config = KyConfigManager::instance()) {
        if (const int32_t* value = config->findInt(kModelComplexityKey)) modelComplexity = *value;
        // The handler captures this and is registered under it as owner, which is how the
        // destructor finds and removes it.
        config->addIntHandler(kModelComplexityKey, this, [this](int32_t v) { onModelComplexityChanged(v); });
    }
}

KyAnimatedModelInstance::~KyAnimatedModelInstance() {
    clear();
    if (KyConfigManager* config = KyConfigManager::instance()) config->removeIntHandler(kModelComplexityKey, this);
}

// Returns the instance to its empty state; setModel and setModelAsset run it before taking
// anything new. The flush has to come first, since queued commands hold raw pointers to the
// matrices, meshes and materials dropped below.
void KyAnimatedModelInstance::clear() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    // The scenes and skeleton stay alive past this release, because the instance holds its own
    // references until the lines below.
    if (asset)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(asset);
    asset = nullptr;
    m_assetName.clear();
    if (skeleton) skeleton->removeRef();
    for (KyGfxAnimatedScene** scene : {&mainScene, &lod1Scene, &ultraScene}) {
        if (*scene) (*scene)->removeRef();
        *scene = nullptr;
    }
    skeleton = nullptr;
    nearScene = midScene = farScene = nullptr;
    // With both thresholds at FLT_MAX, sceneAt answers with the near scene for ordinary distances,
    // which is null here.
    midStartDistance = farStartDistance = FLT_MAX;
    boneMatrices.resize(0);
    skinningMatrices[0].resize(0);
    skinningMatrices[1].resize(0);
    m_boneCount = 0;
    bounds = KyAabb();
    margin = 0.0f;
}

void KyAnimatedModelInstance::setModelAsset(const std::string& name) {
    if (asset && name == m_assetName) return;
    clear();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (name.empty() || !factory) return;
    KyAnimatedModelAsset* loaded = factory->createAsset<KyAnimatedModelAsset>(name.c_str());
    if (!loaded) return;
    if (!loaded->getSkeleton() || !loaded->getMainScene()) {
        factory->releaseAsset(loaded);
        return;
    }
    setModel(loaded->getSkeleton(), loaded->getMainScene(), loaded->getLod1Scene(), loaded->getUltraScene());
    // Assigned only after setModel, whose clear would otherwise release the new asset at once. The
    // distances come last because they depend on both the asset and the chosen bands.
    asset = loaded;
    m_assetName = name;
    applyAssetDistances();
}

void KyAnimatedModelInstance::setModel(KySkeleton* skel, KyGfxAnimatedScene* main, KyGfxAnimatedScene* lod1,
                                       KyGfxAnimatedScene* ultra) {
    // Passing the current objects again keeps the pose, the asset and the distances as they are.
    if (skel == skeleton && main == mainScene && lod1 == lod1Scene && ultra == ultraScene) return;
    // Drops the old references before the new ones are taken, so the caller must hold its own
    // reference to anything it passes.
    clear();
    if (!skel) return;
    skeleton = skel;
    skeleton->addRef();
    for (KyGfxAnimatedScene* scene : {main, lod1, ultra})
        if (scene) scene->addRef();
    mainScene = main;
    lod1Scene = lod1;
    ultraScene = ultra;
    chooseBands();

    m_boneCount = skeleton->getBoneCount();
    boneMatrices.resize(m_boneCount);
    skinningMatrices[0].resize(m_boneCount);
    skinningMatrices[1].resize(m_boneCount);
    // Start in the bind pose, with both skinning arrays valid, so that the model can be drawn
    // before its first pose or swap.
    const KyAnimationTransform* bind = skeleton->getBindTransforms();
    for (int32_t i = 0; i < m_boneCount; ++i) {
        boneMatrices[i] = bind[i].toMatrix();
        skinningMatrices[0][i] = KyMatrix::kIdentity;
        skinningMatrices[1][i] = KyMatrix::kIdentity;
    }
    rootMatrix = KyMatrix::kIdentity;
    if (mainScene) {
        bounds = mainScene->getBounds();
        const KyAabb& bones = skeleton->getBounds();
        // The margin is the furthest the mesh reaches beyond the bones on any side, so posed bone
        // bounds can be grown to cover the skin. Bones from -1 to 1 and a mesh from -1.5 to 1.2 on
        // each axis give max(0.5, 0.2) = 0.5.
        margin = 0.0f;
        if (!bones.isEmpty() && !bounds.isEmpty()) {
            margin = -FLT_MAX;
            for (int a = 0; a < 3; ++a)
                margin = std::max({margin, (&bones.min.x)[a] - (&bounds.min.x)[a],
                                   (&bounds.max.x)[a] - (&bones.max.x)[a]});
        }
    }
}

// Complexity 0 shows LOD 1 at every distance, and 2 shows Ultra, main and LOD 1 in turn. Other
// values, or a missing level, fall back to main and then LOD 1. The thresholds must be set again
// afterwards: a band left null here is only skipped while its start is FLT_MAX.
void KyAnimatedModelInstance::chooseBands() {
    nearScene = midScene = farScene = nullptr;
    if (lod1Scene && modelComplexity == 0) {
        nearScene = lod1Scene;
    } else if (ultraScene && modelComplexity == 2) {
        nearScene = ultraScene;
        midScene = mainScene;
        farScene = lod1Scene;
    } else {
        nearScene = mainScene;
        midScene = lod1Scene;
    }
}

void KyAnimatedModelInstance::applyAssetDistances() {
    midStartDistance = (midScene && asset) ? asset->getLod1StartDistance() : FLT_MAX;
    farStartDistance = (farScene && asset) ? asset->getLod2StartDistance() : FLT_MAX;
}

// With asset distances 20 and 60, a call with (0, 80) gives 20 and 80. Written as !(d > 0) so that
// NaN takes the default too. A threshold whose band has no scene stays at FLT_MAX, whatever was
// passed.
void KyAnimatedModelInstance::setLodDistances(float d1, float d2) {
    if (!(d1 > 0.0f)) d1 = asset ? asset->getLod1StartDistance() : FLT_MAX;
    if (!(d2 > 0.0f)) d2 = asset ? asset->getLod2StartDistance() : FLT_MAX;
    midStartDistance = midScene ? d1 : FLT_MAX;
    farStartDistance = farScene ? d2 : FLT_MAX;
}

void KyAnimatedModelInstance::onModelComplexityChanged(int32_t complexity) {
    modelComplexity = complexity;
    // Without an asset the new value is only stored and takes effect at the next setModel; the
    // current bands and the caller's distances stay.
    if (!asset) return;
    chooseBands();
    // This also replaces distances set through setLodDistances with the asset's own.
    applyAssetDistances();
}

// Call once per pose, before writing: it may exchange the two indices, so a pointer fetched
// earlier could be the wrong array.
KyMatrix* KyAnimatedModelInstance::poseTarget() {
    KyGfxSort* sort = KyGfxSort::instance();
    // Say writeIndex is 0, array 0 was read by frame 7, still in flight, and array 1 by a finished
    // frame: the roles swap and the pose goes to array 1. This happens when a pose was swapped in
    // but not drawn. If both arrays are in flight, only a flush frees one.
    if (sort && sort->isFrameInFlight(m_readBy[writeIndex])) {
        if (!sort->isFrameInFlight(m_readBy[drawIndex]))
            std::swap(writeIndex, drawIndex);
        else
            sort->flush();
    }
    return skinningMatrices[writeIndex].data();
}

// Called before the parts are queued, so the array counts as read even if no part ends up
// submitted; that costs at most a needless wait.
void KyAnimatedModelInstance::noteDrawn() {
    if (const KyGfxSort* sort = KyGfxSort::instance()) m_readBy[drawIndex] = sort->getFrameSerial();
}

// Needs boneMatrices filled first. Matrices act on row vectors, so the inverse bind applies first:
// with a bone bound at y = 5 and posed at y = 7, a vertex at y = 6 goes to 1 in bone space and
// then to 8.
void KyAnimatedModelInstance::writeSkinning() {
    const KyMatrix* inverseBind = skeleton->getInverseBindMatrices();
    KyMatrix* out = poseTarget();
    for (int32_t i = 0; i < m_boneCount; ++i) out[i] = inverseBind[i] * boneMatrices[i];
    rootMatrix = m_boneCount > 0 ? boneMatrices[0] : KyMatrix::kIdentity;
}

void KyAnimatedModelInstance::setPose(const KyAnimatedSkeleton* pose) {
    if (!skeleton) return;
    const int32_t n = m_boneCount;
    // A pose of another bone count is treated like no pose, since its transforms could not be
    // matched to this skeleton. Inverse bind times bind is identity, so the product need not be
    // computed.
    if (!pose || pose->localPose.size() != n) {
        const KyAnimationTransform* bind = skeleton->getBindTransforms();
        KyMatrix* out = poseTarget();
        for (int32_t i = 0; i < n; ++i) {
            boneMatrices[i] = bind[i].toMatrix();
            out[i] = KyMatrix::kIdentity;
        }
        rootMatrix = KyMatrix::kIdentity;
        return;
    }
    // The model-space transforms are only an intermediate: the main
    // thread's scratch block holds them (a skeleton fits many times over).
    auto* model = static_cast<KyAnimationTransform*>(getScratchPad(kScratchPadSlotMain));
    static_assert(sizeof(KyAnimationTransform) * 4096 <= kScratchPadSize);
    // Keeps the scratch block from overflowing; the assert above proves that 4096 transforms fit.
    // The previous pose and bounds then remain.
    if (n > 4096) return;
    KyAnimationUtil::localToModelMatrices(n, skeleton->getParentIndices(), pose->localPose.data(), model,
                                          boneMatrices.data());
    writeSkinning();
    bounds = grownBox(pose->bounds, margin);
}

void KyAnimatedModelInstance::setPoseFromRagdoll(const KyMatrix& entityMatrix, const KyRagdollIF& ragdoll) {
    if (!skeleton) return;
    ragdoll.getBoneMatrices(entityMatrix, boneMatrices.data(), m_boneCount);
    writeSkinning();
    KyAabb box;
    // With bones 1 and 2 at y = 1 and y = 3 on the axis and a margin of 0.5, the result spans y
    // 0.5 to 3.5 and -0.5 to 0.5 in x and z.
    for (int32_t i = 1; i < m_boneCount; ++i) box.add(boneMatrices[i].getTranslation());
    if (box.isEmpty()) box = KyAnimationUtil::zeroBox();
    bounds = grownBox(box, margin);
}

// The indices are always 0 and 1 in some order. Without this call draws keep using the older pose,
// as they read only the drawIndex array.
void KyAnimatedModelInstance::swapMatrixBuffers() {
    writeIndex = 1 - writeIndex;
    drawIndex = 1 - drawIndex;
}

// With thresholds 20 and 50, a distance of 19 gives near, 20 gives mid and 50 gives far. A start
// of FLT_MAX extends the band before it to any smaller distance.
const KyGfxAnimatedScene* KyAnimatedModelInstance::sceneAt(float d) const {
    if (d < midStartDistance) return nearScene;
    if (d < farStartDistance) return midScene;
    return farScene;
}

void KyAnimatedModelInstance::queuePart(const KyGfxScenePart& part, const KyMatrix& world,
                                        const KyGfxDrawParams& params) const {
    KyGfxSort* sort = KyGfxSort::instance();
    KyMaterialAsset* material = part.material;
    if (!sort || !material || !part.mesh || part.triangleCount == 0) return;
    // Sort depth is the eye distance to the part's centre as a fraction of the far plane, at most
    // 1: 25 units with a far plane of 100 gives 0.25. Without a usable camera it stays 0.
    float depth = 0.0f;
    if (params.camera && params.camera->getFar() > 0.0f) {
        const KyVector3 centre = world.transformPoint(part.bounds.getCenter());
        depth = std::min(std::sqrt(distanceSquared(params.eye, centre)) / params.camera->getFar(), 1.0f);
    }
    auto* data = static_cast<KyAnimatedPartDraw*>(sort->allocateCommandData(sizeof(KyAnimatedPartDraw), 16));
    if (!data) return;
    data->world = world;
    data->color = color;
    data->waterZ = waterZ;
    data->material = material;
    data->startIndex = part.startIndex;
    data->triangleCount = part.triangleCount;
    data->boneCount = m_boneCount;
    // The pointer is taken now, so a later buffer swap does not change which pose this command
    // draws.
    data->skinning = skinningMatrices[drawIndex].data();
    data->patch = shaderPatch;
    KyGfxSortMesh* mesh = part.mesh->sortMesh;
    const KyGfxSortTranslucencyType type = material->getTranslucencyType();
    const int cls = KyMaterialAsset::translucencyClass(type);
    // Only opaque parts change path here; a part that is already translucent keeps its own class
    // and fades through the colour in its block.
    if (isFaded() && cls == 0) {
        // A faded opaque part blends over what is behind it, optionally
        // after filling its own depth so that it hides its back faces.
        KyGfxSortMaterial* blended = sortMaterialFor(material, 1, part.materialIndex);
        // Both commands share the one data block, which the callback only reads.
        if (depthPrePassWhenFaded) {
            if (KyGfxSortMaterial* depthOnly = material->getClassSortMaterial(3))
                sort->submitDrawCommand(KyGfxSortTranslucencyType::DepthPass, depthOnly, mesh, &animatedPartCallback,
                                        depth);
            if (blended)
                sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::ColorPass, blended, mesh,
                                                   &animatedPartCallback, depth);
        } else if (blended) {
            sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::ModulateAboveWater, blended, mesh,
                                               &animatedPartCallback, depth);
        }
        return;
    }
    KyGfxSortMaterial* sortMaterial = sortMaterialFor(material, cls, part.materialIndex);
    if (!sortMaterial) return;
    if (cls == 0)
        sort->submitDrawCommand(type, sortMaterial, mesh, &animatedPartCallback, depth);
    else
        sort->submitTranslucentDrawCommand(type, sortMaterial, mesh, &animatedPartCallback, depth);
    if (!wantsDepthPass(params, *material, cls)) return;
    // The depth callback expects the smaller block, so it cannot share the colour command's data.
    // If this allocation fails, the colour draw is already queued and only the depth draw is lost.
    auto* pass = static_cast<KyAnimatedPassDraw*>(sort->allocateCommandData(sizeof(KyAnimatedPassDraw), 16));
    if (!pass) return;
    *pass = KyAnimatedPassDraw{world,           material,  part.startIndex, part.triangleCount,
                               m_boneCount,     skinningMatrices[drawIndex].data()};
    submitDepthCommand(*material, mesh, &animatedDepthCallback, depth);
}

void KyAnimatedModelInstance::draw(const KyMatrix& world, const KyGfxDrawParams& params, float distance) {
    const KyGfxAnimatedScene* scene = sceneAt(distance);
    if (!scene) return;
    noteDrawn();
    for (const KyGfxScenePart& part : scene->getParts()) queuePart(part, world, params);
}

// Queues up to one command per part and cascade: 2 casting parts and 4 cascades make at most 8.
void KyAnimatedModelInstance::drawShadow(const KyMatrix& world, const KyGfxDrawShadowParams& params, float distance) {
    const KyGfxAnimatedScene* scene = sceneAt(distance);
    KyGfxSort* sort = KyGfxSort::instance();
    if (!scene || !sort) return;
    noteDrawn();
    const int cascades = std::min(params.cascadeCount, int32_t(KyGfxDrawShadowParams::kMaxCascades));
    for (const KyGfxScenePart& part : scene->getParts()) {
        KyMaterialAsset* material = part.material;
        if (!material || !material->castsShadows() || !part.mesh || part.triangleCount == 0) continue;
        KyGfxSortMaterial* sortMaterial = material->getShadowSortMaterial();
        if (!sortMaterial) continue;
        for (int c = 0; c < cascades; ++c) {
            const KyMatrix matrix = world * params.cascadeMatrices[c];
            // Tests the posed bounds of the whole instance, because skinning can move a part out
            // of its baked box. A cascade therefore takes or rejects the parts together.
            if (!animatedCascadeAccepts(bounds, matrix)) continue;
            auto* data = static_cast<KyAnimatedPassDraw*>(sort->allocateCommandData(sizeof(KyAnimatedPassDraw), 16));
            if (!data) return;
            data->matrix = matrix;
            data->material = material;
            data->startIndex = part.startIndex;
            data->triangleCount = part.triangleCount;
            data->boneCount = m_boneCount;
            data->skinning = skinningMatrices[drawIndex].data();
            // The layer must be set before the submit so that the command goes to this cascade's
            // viewport.
            sort->setViewportLayer(shadowLayer(params, c));
            sort->submitDrawCommand(KyGfxSortTranslucencyType::Opaque, sortMaterial, part.mesh->sortMesh,
                                    &animatedShadowCallback, 0.0f);
        }
    }
}

// Boxes shown here are the scene's baked ones, not the posed bounds used for shadow culling. They
// are in model space and need the full matrix, while bone points are already in world space and
// take the view projection alone.
void KyAnimatedModelInstance::drawInfo(const KyMatrix& world, const KyModelDrawParams& params, float distance) {
    const KyGfxAnimatedScene* scene = sceneAt(distance);
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!scene || !params.camera || !util || !params.camera->getFrustum().isBoxVisible(scene->getBounds(), world))
        return;
    const KyMatrix mvp = world * params.camera->getViewProjection();
    if (params.flags & KyModelDrawParams::kSceneBounds) util->drawAabbLines(params.boundsColor, scene->getBounds(), mvp);
    if (params.flags & KyModelDrawParams::kPartBounds)
        for (const KyGfxScenePart& part : scene->getParts())
            if (params.camera->getFrustum().isBoxVisible(part.bounds, world))
                util->drawAabbLines(params.boundsColor, part.bounds, mvp);
    if (params.flags & KyModelDrawParams::kBones) {
        const KyMatrix& viewProj = params.camera->getViewProjection();
        const int32_t* parents = skeleton ? skeleton->getParentIndices() : nullptr;
        const KyColor axes[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        for (int32_t i = 0; i < m_boneCount; ++i) {
            const KyMatrix b = boneMatrices[i] * world;
            const KyVector3 p = b.getTranslation();
            for (int a = 0; a < 3; ++a) util->drawLine3d(axes[a], p, p + b.getRow(a) * params.axisLength, viewProj);
            // Bone 0 is the root and has no line to a parent; the other bones need a valid parent
            // index.
            if (i > 0 && parents)
                util->drawLine3d(params.lineColor, p, (boneMatrices[parents[i]] * world).getTranslation(), viewProj);
        }
    }
}
