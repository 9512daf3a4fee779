/*
 * Draws a static model either into the heat-haze amount map or, in the layout preview, additively
 * into the view. Loading or changing the model goes through reloadModel, which also refreshes the
 * bounds held by the draw component. Both draw and drawLayout check the eye distance and call
 * drawModel, which walks the scene's parts and nodes and queues one command per drawable part;
 * drawMeshPart runs later from the queue. Those commands point into the model, so a model is
 * released only after a flush.
 */
#include "KyHeatHazeEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAssetFactory.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxStaticScene.h"
#include "KyHeatHazeManager.h"
#include "KyMaterialAsset.h"
#include "KyScriptComponent.h"
#include "KyStaticModelAsset.h"
#include "KyTransformComponent.h"

#include <new>

namespace {
// In double: neither the largest draw distance nor a far eye overflows.
bool withinDistance(const KyVector3& a, const KyVector3& b, float distance) {
    // A distance equal to the limit still counts as near. Squaring FLT_MAX gives about 1.2e77, far
    // beyond float but well within double.
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz <= double(distance) * double(distance);
}

// The matrix is copied, but the part is only pointed at and stays owned by the model's scene, so
// the model must stay loaded until the command has run.
struct KyHeatHazePartDraw {
    KyMatrix model;
    const KyGfxScenePart* part;
};

void queueParts(const std::vector<KyGfxScenePart>& parts, const KyMatrix& model, int variant,
                KyGfxSortTranslucencyType type, KyGfxSort& sort) {
    for (const KyGfxScenePart& part : parts) {
        if (!part.material || !part.mesh || part.triangleCount == 0) continue;
        KyGfxSortMaterial* material = part.material->getClassSortMaterial(variant);
        if (!material) continue;
        auto* d = static_cast<KyHeatHazePartDraw*>(sort.allocateCommandData(sizeof(KyHeatHazePartDraw), 16));
        d->model = model;
        d->part = &part;
        sort.submitDrawCommand(type, material, part.mesh->sortMesh, &KyHeatHazeEntity::drawMeshPart, 0.0f);
    }
}

void queueNodes(const std::vector<KyGfxSceneNode>& nodes, const KyMatrix& model, int variant,
                KyGfxSortTranslucencyType type, KyGfxSort& sort) {
    for (const KyGfxSceneNode& node : nodes) {
        // Goes depth first; nodes at every level get the same model matrix.
        queueParts(node.parts, model, variant, type, sort);
        queueNodes(node.children, model, variant, type, sort);
    }
}
}  // namespace

const KyTypeRecord KyHeatHazeEntity::kTypeRecord{"KyHeatHazeEntity", &KyEntity::kTypeRecord};

KyEntity* KyHeatHazeEntity::create() { return new (std::nothrow) KyHeatHazeEntity(); }

KyHeatHazeEntity::KyHeatHazeEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", m_initiallyVisible));
    auto* model = new KyAssetNameProperty("KyStaticModelAsset", "Model Asset", m_modelAsset);
    // Notification has to be on for a change of this property to reach reloadModel.
    model->notify = true;
    model->setWatcher(this, &KyHeatHazeEntity::reloadModel);
    p.add(model);
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", m_drawDistance));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_draw = addComponent(new Ky3dDrawComponent(this, false, false));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        m_draw->show();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        m_draw->hide();
        return KyRetVal::none();
    });
    getTransform()->setChangeCallback([this] { updateBounds(); });
    // Uses m_draw, so it has to come after the draw component is created, as does the callback
    // above.
    updateBounds();
}

KyHeatHazeEntity::~KyHeatHazeEntity() {
    if (m_model) {
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_model);
    }
}

void KyHeatHazeEntity::onPostLoad() {
    if (m_initiallyVisible) m_draw->show();
}

void KyHeatHazeEntity::onPreRelease() { m_draw->hide(); }

// The new asset is created first and m_model changes only after the flush, so queued parts of the
// old model are drawn before it goes. An empty name leaves the entity without a model.
void KyHeatHazeEntity::reloadModel() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyStaticModelAsset* next = nullptr;
    if (factory && !m_modelAsset.empty()) next = factory->createAsset<KyStaticModelAsset>(m_modelAsset.c_str());
    if (m_model) {
        // Queued parts of the old model may still be drawn.
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        if (factory) factory->releaseAsset(m_model);
    }
    m_model = next;
    updateBounds();
}

void KyHeatHazeEntity::updateBounds() {
    KyAabb local(KyVector3(0.0f, 0.0f, 0.0f), KyVector3(0.0f, 0.0f, 0.0f));
    // Without a model or main scene the box stays a single point at the entity's origin.
    if (m_model && m_model->getMainScene()) local = m_model->getMainScene()->getBounds();
    m_draw->updateVisibilityFromLocal(local, getTransform()->getWorldTransform());
}

void KyHeatHazeEntity::draw(const KyGfxDrawParams& params) {
    KyHeatHazeManager* manager = KyHeatHazeManager::instance();
    if (!manager || !manager->isAcceptingGeometry()) return;
    // Measured from the entity's origin, not its bounds, so a large model vanishes as a whole once
    // its origin is too far from the eye.
    if (!withinDistance(getTransform()->getWorldTransform().getTranslation(), params.eye, m_drawDistance)) return;
    // Without this mark endScenePass queues no commands, and the parts would be drawn straight
    // over the scene's colours.
    manager->setGeometryDrawn();
    drawModel(params, kOpaqueVariant, KyGfxSortTranslucencyType::HeatHazeGeo);
}

void KyHeatHazeEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (!params.draw || !params.camera || params.mode != 0) return;
    if (!withinDistance(getTransform()->getWorldTransform().getTranslation(), params.camera->getEye(), m_drawDistance))
        return;
    drawModel(KyGfxDrawParams(*params.camera), kAdditiveVariant, KyGfxSortTranslucencyType::AdditiveAboveWater);
}

void KyHeatHazeEntity::drawModel(const KyGfxDrawParams&, int variant, KyGfxSortTranslucencyType type) {
    KyGfxSort* sort = KyGfxSort::instance();
    const KyGfxStaticScene* scene = m_model ? m_model->getMainScene() : nullptr;
    if (!sort || !scene) return;
    const KyVector3& s = getTransform()->getWorldScale();
    KyMatrix scale = KyMatrix::kIdentity;
    scale.m[0][0] = s.x;
    scale.m[1][1] = s.y;
    scale.m[2][2] = s.z;
    // Vectors are rows here, so the left factor acts first: x = 1 with scale 2 and translation 10
    // becomes 12, where the other order would give 22.
    const KyMatrix model = scale * getTransform()->getWorldTransform();
    queueParts(scene->getParts(), model, variant, type, *sort);
    queueNodes(scene->getNodes(), model, variant, type, *sort);
}

void KyHeatHazeEntity::drawMeshPart(void* data) {
    const auto& d = *static_cast<const KyHeatHazePartDraw*>(data);
    // The matrix is set on the material, which several parts may share, so each draw has to set it
    // again.
    d.part->material->setModelMatrix(d.model);
    if (KyGfx* gfx = KyGfx::instance())
        gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.part->startIndex, d.part->triangleCount);
}
