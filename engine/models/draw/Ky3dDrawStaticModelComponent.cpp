/*
 * Draws one of two static model instances for an entity, depending on the pass. reload loads both
 * models, takes the bounds from the main one and passes them to the culling leaf and the layout
 * component, so it has to run before anything can be drawn. updateTransform then moves the bounds
 * with the entity. Each draw method measures the distance to those bounds, sets the instance's
 * colour and hands over the stored transform.
 */
#include "Ky3dDrawStaticModelComponent.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyEntity.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"

#include <cmath>

namespace {
// The added 0.5 turns the truncating cast into rounding: lit 255, ambient 160 and s 0.25 give
// 63.75 + 120 + 0.5 = 184.25, so 184. The clamp comes before the cast because converting a float
// outside the target's range is undefined, which an s outside 0 to 1 could cause.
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
    // Left empty, the callbacks make the draw manager's policies skip this component until the
    // owner sets its own.
    if (!withoutDrawFunctions) {
        drawFunction = [this](const KyGfxDrawParams& p) { draw(p); };
        drawShadowFunction = [this](const KyGfxDrawShadowParams& p) { drawShadow(p); };
    }
}

Ky3dDrawStaticModelComponent::~Ky3dDrawStaticModelComponent() {
    // Leaves the tree before the models go, so no pass can reach released instances; the base
    // destructor's hide then finds nothing registered.
    hide();
    releaseModels();
}

void Ky3dDrawStaticModelComponent::releaseModels() {
    m_instance.clear();
    m_reflectionInstance.clear();
}

KyColor Ky3dDrawStaticModelComponent::blendColor(const KyColor& lit, const KyColor& ambient, float s) {
    return {roundedChannel(lit.r, ambient.r, s), roundedChannel(lit.g, ambient.g, s),
            roundedChannel(lit.b, ambient.b, s), roundedChannel(lit.a, ambient.a, s)};
}

void Ky3dDrawStaticModelComponent::reload() {
    // A name already held keeps its asset.
    m_instance.setModelAsset(modelAsset);
    m_reflectionInstance.setModelAsset(reflectionModelAsset);

    // Only the main model sets the bounds, so a larger reflection model is still culled by this
    // box.
    m_modelBounds = m_instance.getAabb();
    updateVisibilityFromLocal(m_modelBounds, m_transform);
    if (KyEntity* owner = getOwner())
        if (Ky3dLayoutComponent* layout = owner->getComponent<Ky3dLayoutComponent>())
            layout->setLocalBounds(m_modelBounds);

    // A configuration without the key reads as false.
    KyConfigManager* config = KyConfigManager::instance();
    const bool* highQuality = config ? config->findBool("HighQualityScreenShots") : nullptr;
    if (highQuality && *highQuality) {
        drawDistance = FLT_MAX;
        m_instance.setLodDistances(FLT_MAX, FLT_MAX, FLT_MAX);
        m_reflectionInstance.setLodDistances(FLT_MAX, FLT_MAX, FLT_MAX);
    }
}

void Ky3dDrawStaticModelComponent::updateTransform(const KyMatrix& world) {
    m_transform = world;
    updateVisibilityFromLocal(m_modelBounds, m_transform);
}

float Ky3dDrawStaticModelComponent::distanceFromEye(const KyVector3& eye) const {
    return std::sqrt(distanceSquared(eye, getBounds().getCenter()));
}

void Ky3dDrawStaticModelComponent::draw(const KyGfxDrawParams& params) {
    const float d = distanceFromEye(params.eye);
    if (drawDistance <= d) return;
    KyStaticModelInstance& instance = params.flag ? m_reflectionInstance : m_instance;
    // Set anew on each draw because m_instance serves the normal, shadow and layout draws, and the
    // other two use the plain colour.
    instance.color = blendColor(color, ambientColor, shadowValue);
    instance.rejectionScale = rejectionScaleModifier;
    instance.draw(m_transform, params, d);
}

void Ky3dDrawStaticModelComponent::drawShadow(const KyGfxDrawShadowParams& params) {
    const float d = distanceFromEye(params.eye);
    // Written as a negation so that a NaN distance also draws nothing.
    if (!(d < drawDistance)) return;
    m_instance.color = color;
    m_instance.rejectionScale = rejectionScaleModifier;
    m_instance.drawShadow(m_transform, params, d);
}

void Ky3dDrawStaticModelComponent::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (!params.camera) return;
    const float d = distanceFromEye(params.camera->getEye());
    if (drawDistance <= d) return;
    // The layout view shows the main model in its plain colour, without the shadowValue blend.
    m_instance.color = color;
    m_instance.draw(m_transform, KyGfxDrawParams(*params.camera), d);
}
