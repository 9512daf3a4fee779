/*
 * Queues a sky model and a fog colour for each view and manages the per-viewport model overrides.
 * The constructor binds draw and drawLayout to components and swapSkyBox to an event; draw picks
 * the viewport's model and drawModel turns its parts into sort commands. skyBoxPartCallback runs
 * later, when the sort executes them, and works from the data block filled for its part. Those
 * blocks hold raw material pointers, so the sort is flushed before an override's model is
 * released.
 */
#include "KySkyBoxEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAngleProperty.h"
#include "KyAssetFactory.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxStaticScene.h"
#include "KyHash.h"
#include "KyMaterialAsset.h"
#include "KyParams.h"
#include "KyShaderProgram.h"

namespace {
// The command block of one sky part.
struct KySkyBoxPartDraw {
    KyMatrix model;
    KyMaterialAsset* material;
    uint32_t startIndex;
    uint32_t triangleCount;
};

const uint32_t kSkyModelMatrixHash = hashFnv32("gModelMatrix");

void skyBoxPartCallback(void* data) {
    const KySkyBoxPartDraw& d = *static_cast<const KySkyBoxPartDraw*>(data);
    if (KyShaderProgram* program = d.material->getProgram())
        program->setConstantMatrix(program->getConstantByHash(kSkyModelMatrixHash), d.model);
    if (KyGfx* gfx = KyGfx::instance())
        gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.startIndex, d.triangleCount);
}

// f is a's share: a = 200, b = 100, f = 0.25 gives 75 + 50 + 0.5 = 125.5, cut to 125. The added
// half rounds to nearest.
uint8_t mixFogChannel(uint8_t a, uint8_t b, float f) {
    const float v = float(b) * (1.0f - f) + float(a) * f + 0.5f;
    return uint8_t(v <= 0.0f ? 0.0f : (v >= 255.0f ? 255.0f : v));
}
}  // namespace

const KyTypeRecord KySkyBoxEntity::kTypeRecord{"KySkyBoxEntity", &KyEntity::kTypeRecord};

KySkyBoxEntity::KySkyBoxEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    m_modelProperty = p.add(new KyAssetProperty<KyStaticModelAsset>("Model Asset", modelAsset));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Height Offset", heightOffset));
    p.add(new KyAngleProperty("Fog Direction", fogDirection));

    m_draw = addComponent(new Ky3dDrawComponent(this, true, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    // Bounds this large keep the sky from being culled wherever the entity stands.
    m_draw->updateVisibility(KyAabb(KyVector3(-1e9f, -1e9f, -1e9f), KyVector3(1e9f, 1e9f, 1e9f)));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };

    getEventMap().registerHandler("OnSwapSkyBox", [this](const KyParams& params) { swapSkyBox(params); });
}

KySkyBoxEntity::~KySkyBoxEntity() {
    m_draw->hide();
    releaseOverrides();
}

void KySkyBoxEntity::releaseOverrides() {
    // With no override set, the flush is skipped.
    bool any = false;
    for (KyStaticModelAsset* model : m_overrides) any = any || model;
    if (!any) return;
    // Queued commands may still name the models' materials.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (KyStaticModelAsset*& model : m_overrides) {
        if (model && factory) factory->releaseAsset(model);
        model = nullptr;
    }
}

void KySkyBoxEntity::onPostLoad() { m_draw->show(); }

void KySkyBoxEntity::onPreRelease() { m_draw->hide(); }

void KySkyBoxEntity::swapSkyBox(const KyParams& params) {
    KyParams::KyAccessor in(params);
    // A first parameter that is not an int selects viewport 0.
    const int32_t viewport = in.verifyNextType(KyParams::kInt) ? in.getInt() : 0;
    // The unsigned comparison also rejects negatives: -1 becomes 4294967295.
    if (uint32_t(viewport) >= uint32_t(kViewportCount)) return;
    KyAsset* asset = in.getAsset();
    KyAssetFactory* factory = KyAssetFactory::instance();
    // Take the new reference first: swapping to the model already held must
    // not drop its last reference in between.
    KyStaticModelAsset* next = nullptr;
    // A missing asset or one of another type leaves next null, which clears the override and
    // brings back the default model.
    if (asset && asset->isA<KyStaticModelAsset>() && factory)
        next = factory->createAsset<KyStaticModelAsset>(asset->getName().c_str());
    if (KyStaticModelAsset* old = m_overrides[viewport]) {
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        if (factory) factory->releaseAsset(old);
    }
    m_overrides[viewport] = next;
}

KyStaticModelAsset* KySkyBoxEntity::getModelFor(int viewport) const {
    // The mask wraps the index and works because the count is a power of two: 9 & 7 is 1.
    KyStaticModelAsset* model = m_overrides[viewport & (kViewportCount - 1)];
    return model ? model : getDefaultModel();
}

KyMatrix KySkyBoxEntity::getSkyMatrix(const KyVector3& eye) const {
    KyMatrix m = getTransform()->getWorldTransform();
    m.setTranslation(KyVector3(eye.x, eye.y, eye.z + heightOffset));
    return m;
}

KyColor KySkyBoxEntity::getFogColor(const KyCamera& camera) const {
    KyMatrix f = getTransform()->getWorldTransform();
    f.rotateZLocal(fogDirection);
    // For unit axes this is the cosine of the angle between them; -1..1 maps to 0..1, so
    // perpendicular axes give 0.5. The clamps catch values just outside the range.
    const float e = dot(f.getRow(1), camera.getCameraTransform().getRow(1));
    const float mix = e <= -1.0f ? 0.0f : (e >= 1.0f ? 1.0f : (e + 1.0f) * 0.5f);
    const KyColor& a = camera.getGfxSettings().fogColorA;
    const KyColor& b = camera.getGfxSettings().fogColorB;
    return {mixFogChannel(a.r, b.r, mix), mixFogChannel(a.g, b.g, mix), mixFogChannel(a.b, b.b, mix),
            mixFogChannel(a.a, b.a, mix)};
}

void KySkyBoxEntity::drawModel(const KyStaticModelAsset* model, const KyVector3& eye) const {
    KyGfxSort* sort = KyGfxSort::instance();
    const KyGfxStaticScene* scene = model ? model->getMainScene() : nullptr;
    if (!sort || !scene) return;
    // Saved because the layer set below is shared sort state; the end of the method puts the
    // previous layer back for whoever submits next.
    const uint64_t keyState = sort->getKeyState();
    sort->setViewportLayer(KyGfxSortViewportLayer::World);
    const KyMatrix world = getSkyMatrix(eye);
    for (const KyGfxScenePart& part : scene->getParts()) {
        if (!part.material || !part.mesh || part.triangleCount == 0) continue;
        KyGfxSortMaterial* sortMaterial = part.material->getSortMaterial();
        if (!sortMaterial) continue;
        auto* data = static_cast<KySkyBoxPartDraw*>(sort->allocateCommandData(sizeof(KySkyBoxPartDraw), 16));
        // Leaves the loop rather than the method, so the layer is still restored; the remaining
        // parts are not drawn.
        if (!data) break;
        data->model = world;
        data->material = part.material;
        data->startIndex = part.startIndex;
        data->triangleCount = part.triangleCount;
        sort->submitDrawCommand(KyGfxSortTranslucencyType::Skybox, sortMaterial, part.mesh->sortMesh,
                                &skyBoxPartCallback, 0.0f);
    }
    sort->setViewportLayer(KyGfxSortViewportLayer(
        (keyState & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift));
}

void KySkyBoxEntity::draw(const KyGfxDrawParams& params) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    drawModel(getModelFor(sort->getViewport()), params.eye);
    // The fog colour is queued even when there is no model to draw, as drawModel then just
    // returns.
    if (params.camera) sort->submitFogColor(getFogColor(*params.camera));
}

void KySkyBoxEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    // Layout views show the default model without overrides, and queue no fog colour.
    if (params.camera) drawModel(getDefaultModel(), params.camera->getEye());
}
