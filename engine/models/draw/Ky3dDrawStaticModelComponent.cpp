#include "Ky3dDrawStaticModelComponent.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAssetFactory.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyEntity.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxSort.h"
#include "KyGfxStaticScene.h"
#include "KyHash.h"
#include "KyLightManager.h"
#include "KyMaterialAsset.h"
#include "KyShaderProgram.h"
#include "KyStaticModelAsset.h"

#include <cmath>

namespace {
// The command block of one part: what its render-side callback needs.
struct KyStaticModelPartDraw {
    KyMatrix model;
    KyVector3 centre;  // world centre of the model's bounds, for the light query
    KyMaterialAsset* material;
    uint32_t startIndex;
    uint32_t triangleCount;
    KyColor color;
};

const uint32_t kModelMatrixHash = hashFnv32("gModelMatrix");
const uint32_t kColorHash = hashFnv32("gColor");
const uint32_t kLightDirectionsHash = hashFnv32("gDynamicLightDirections");
const uint32_t kLightColorsHash = hashFnv32("gDynamicLightDiffuseColors");

void staticModelPartCallback(void* data) {
    const KyStaticModelPartDraw& d = *static_cast<const KyStaticModelPartDraw*>(data);
    KyShaderProgram* program = d.material->getProgram();
    if (program) {
        program->setConstantMatrix(program->getConstantByHash(kModelMatrixHash), d.model);
        program->setConstantColor4(program->getConstantByHash(kColorHash), d.color);
        const KyShaderConstant* directions = program->getConstantByHash(kLightDirectionsHash);
        const KyShaderConstant* colors = program->getConstantByHash(kLightColorsHash);
        if (directions && colors) {
            KyDynamicLightSet lights;
            if (const KyLightManager* manager = KyLightManager::instance()) manager->getLights(d.centre, lights);
            program->setConstantVector4Array(directions, lights.directions, 3);
            program->setConstantVector4Array(colors, lights.colors, 3);
        }
    }
    if (KyGfx* gfx = KyGfx::instance())
        gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.startIndex, d.triangleCount);
}

KyStaticModelAsset* loadStaticModel(const std::string& name) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (name.empty() || !factory) return nullptr;
    return factory->createAsset<KyStaticModelAsset>(name.c_str());
}

uint8_t roundedChannel(uint8_t lit, uint8_t ambient, float s) {
    const float v = float(lit) * s + float(ambient) * (1.0f - s) + 0.5f;
    return uint8_t(v <= 0.0f ? 0.0f : (v >= 255.0f ? 255.0f : v));
}
}  // namespace

const KyTypeRecord Ky3dDrawStaticModelComponent::kTypeRecord{"Ky3dDrawStaticModelComponent",
                                                             &Ky3dDrawComponent::kTypeRecord};

Ky3dDrawStaticModelComponent::Ky3dDrawStaticModelComponent(KyEntity* owner, bool withoutDrawFunctions)
    : Ky3dDrawComponent(owner, false, true) {
    m_properties.add(new KyAssetNameProperty("KyStaticModelAsset", "Model Asset", modelAsset));
    m_properties.add(new KyAssetNameProperty("KyStaticModelAsset", "Reflection Model Asset", reflectionModelAsset));
    m_properties.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    m_properties.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Ambient Color", ambientColor));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", drawDistance));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Rejection Scale Modifier", rejectionScaleModifier));
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Cast Baked Shadow", castBakedShadow));
    if (!withoutDrawFunctions) {
        drawFunction = [this](const KyGfxDrawParams& p) { draw(p); };
        drawShadowFunction = [this](const KyGfxDrawShadowParams& p) { drawShadow(p); };
    }
}

Ky3dDrawStaticModelComponent::~Ky3dDrawStaticModelComponent() {
    hide();
    releaseModels();
}

void Ky3dDrawStaticModelComponent::releaseModels() {
    if (!m_model && !m_reflectionModel) return;
    // Queued commands still name the models' materials.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        if (m_model) factory->releaseAsset(m_model);
        if (m_reflectionModel) factory->releaseAsset(m_reflectionModel);
    }
    m_model = nullptr;
    m_reflectionModel = nullptr;
}

KyColor Ky3dDrawStaticModelComponent::blendColor(const KyColor& lit, const KyColor& ambient, float s) {
    return {roundedChannel(lit.r, ambient.r, s), roundedChannel(lit.g, ambient.g, s),
            roundedChannel(lit.b, ambient.b, s), roundedChannel(lit.a, ambient.a, s)};
}

void Ky3dDrawStaticModelComponent::reload() {
    KyStaticModelAsset* model = loadStaticModel(modelAsset);
    KyStaticModelAsset* reflection = loadStaticModel(reflectionModelAsset);
    releaseModels();
    m_model = model;
    m_reflectionModel = reflection;

    const KyGfxStaticScene* scene = m_model ? m_model->getMainScene() : nullptr;
    m_modelBounds = scene ? scene->getBounds() : KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0));
    updateVisibilityFromLocal(m_modelBounds, m_transform);
    if (KyEntity* owner = getOwner())
        if (Ky3dLayoutComponent* layout = owner->getComponent<Ky3dLayoutComponent>())
            layout->setLocalBounds(m_modelBounds);

    // A configuration without the key reads as false.
    KyConfigManager* config = KyConfigManager::instance();
    const bool* highQuality = config ? config->findBool("HighQualityScreenShots") : nullptr;
    m_nearestLodOnly = highQuality && *highQuality;
    if (m_nearestLodOnly) drawDistance = FLT_MAX;
}

void Ky3dDrawStaticModelComponent::updateTransform(const KyMatrix& world) {
    m_transform = world;
    updateVisibilityFromLocal(m_modelBounds, m_transform);
}

float Ky3dDrawStaticModelComponent::distanceFromEye(const KyVector3& eye) const {
    return std::sqrt(distanceSquared(eye, getBounds().getCenter()));
}

void Ky3dDrawStaticModelComponent::queueModel(const KyStaticModelAsset* model, const KyColor& tint, float d,
                                              bool shadowPass) const {
    if (!model) return;
    const KyGfxStaticScene* scene = model->getMainScene();
    if (!m_nearestLodOnly) {
        if (model->getLod2Scene() && d >= model->getLod2StartDistance())
            scene = model->getLod2Scene();
        else if (model->getLod1Scene() && d >= model->getLod1StartDistance())
            scene = model->getLod1Scene();
    }
    KyGfxSort* sort = KyGfxSort::instance();
    if (!scene || !sort) return;
    const KyVector3 centre = getBounds().getCenter();
    for (const KyGfxScenePart& part : scene->getParts()) {
        if (!part.material || !part.mesh || part.triangleCount == 0) continue;
        if (shadowPass && !part.material->castsShadows()) continue;
        KyGfxSortMaterial* sortMaterial = part.material->getSortMaterial();
        if (!sortMaterial) continue;
        auto* data = static_cast<KyStaticModelPartDraw*>(sort->allocateCommandData(sizeof(KyStaticModelPartDraw), 16));
        if (!data) return;
        data->model = m_transform;
        data->centre = centre;
        data->material = part.material;
        data->startIndex = part.startIndex;
        data->triangleCount = part.triangleCount;
        data->color = tint;
        sort->submitDrawCommand(part.material->getTranslucencyType(), sortMaterial, part.mesh->sortMesh,
                                &staticModelPartCallback, 0.0f);
    }
}

void Ky3dDrawStaticModelComponent::draw(const KyGfxDrawParams& params) {
    const float d = distanceFromEye(params.eye);
    if (drawDistance <= d) return;
    const KyColor tint = blendColor(color, ambientColor, shadowValue);
    queueModel(params.flag ? m_reflectionModel : m_model, tint, d, false);
}

void Ky3dDrawStaticModelComponent::drawShadow(const KyGfxDrawShadowParams& params) {
    const float d = distanceFromEye(params.eye);
    if (!(d < drawDistance)) return;
    queueModel(m_model, color, d, true);
}

void Ky3dDrawStaticModelComponent::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (!params.camera) return;
    const float d = distanceFromEye(params.camera->getEye());
    if (drawDistance <= d) return;
    queueModel(m_model, color, d, false);
}
