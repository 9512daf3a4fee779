/*
 * Keeps a model instance, its animated skeleton and the component's visibility bounds in step, and
 * hands the instance to the view, shadow and layout passes. A new asset or a new transform
 * recomputes the bounds, and each pass measures its distance from them. updatePose carries the
 * skeleton's pose into the instance. The skeleton is reference counted and is rebuilt whenever the
 * model changes.
 */
#include "Ky3dDrawAnimatedModelComponent.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAnimatedSkeleton.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyEntity.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"

#include <cmath>

namespace {
uint8_t scaledAnimatedChannel(uint8_t channel, float factor) {
    const float v = float(channel) * factor;
    // Adding a half and truncating rounds halves away from zero: 255 * 0.5 = 127.5 becomes 128.
    const float rounded = std::trunc(v > 0.0f ? v + 0.5f : v - 0.5f);
    // Written as a negated test so that NaN also gives 0.
    if (!(rounded > 0.0f)) return 0;
    // The limit comes before the cast, because converting an out-of-range float to uint8_t is
    // undefined.
    return rounded >= 255.0f ? 255 : uint8_t(rounded);
}
}  // namespace

const KyTypeRecord Ky3dDrawAnimatedModelComponent::kTypeRecord{"Ky3dDrawAnimatedModelComponent",
                                                               &Ky3dDrawComponent::kTypeRecord};

Ky3dDrawAnimatedModelComponent::Ky3dDrawAnimatedModelComponent(KyEntity* owner)
    : Ky3dDrawComponent(owner, false, true) {
    m_properties.add(new KyAssetNameProperty("KyAnimatedModelAsset", "Model Asset", modelAssetName));
    m_properties.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Alpha", alpha));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Additive Alpha", additiveAlpha));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", drawDistance));
    // Both callbacks capture this, so they are valid only while the component lives at this
    // address.
    drawFunction = [this](const KyGfxDrawParams& p) { draw(p); };
    drawShadowFunction = [this](const KyGfxDrawShadowParams& p) { drawShadow(p); };
}

Ky3dDrawAnimatedModelComponent::~Ky3dDrawAnimatedModelComponent() {
    hide();
    dropSkeleton();
}

// Alpha does not touch the other channels: (200, 100, 50, 255) with alpha 0.5 and additive 0 gives
// (0, 0, 0, 128).
KyColor Ky3dDrawAnimatedModelComponent::scaleColor(const KyColor& c, float a, float additive) {
    return {scaledAnimatedChannel(c.r, additive), scaledAnimatedChannel(c.g, additive),
            scaledAnimatedChannel(c.b, additive), scaledAnimatedChannel(c.a, a)};
}

void Ky3dDrawAnimatedModelComponent::dropSkeleton() {
    if (animatedSkeleton) animatedSkeleton->removeRef();
    // Cleared so that pre-release followed by the destructor gives up the reference once.
    animatedSkeleton = nullptr;
}

void Ky3dDrawAnimatedModelComponent::makeSkeleton() {
    dropSkeleton();
    if (modelInstance.skeleton) animatedSkeleton = new KyAnimatedSkeleton(modelInstance.skeleton);
}

void Ky3dDrawAnimatedModelComponent::onPostLoad() {
    if (modelInstance.skeleton) makeSkeleton();
}

void Ky3dDrawAnimatedModelComponent::onPreRelease() { dropSkeleton(); }

void Ky3dDrawAnimatedModelComponent::onModelAssetChanged() {
    // The old skeleton was built from the model about to be replaced, so it goes first.
    dropSkeleton();
    modelInstance.setModelAsset(modelAssetName);
    // Must follow setModelAsset, since bounds and root matrix come from the new model.
    updateVisibilityFromLocal(modelInstance.bounds, modelInstance.rootMatrix * transform);
    KyEntity* owner = getOwner();
    if (owner)
        if (Ky3dLayoutComponent* layout = owner->getComponent<Ky3dLayoutComponent>())
            layout->setLocalBounds(modelInstance.bounds);
    // Before post-load the skeleton is left to onPostLoad, which avoids building it twice during a
    // normal load.
    if (owner && owner->hasFlag(KyEntity::kFlagPostLoaded) && modelInstance.skeleton) makeSkeleton();
    KyConfigManager* config = KyConfigManager::instance();
    const bool* highQuality = config ? config->findBool("HighQualityScreenShots") : nullptr;
    if (highQuality && *highQuality) {
        // Overwrites the "Draw Distance" value; nothing here restores it if the setting is later
        // turned off.
        drawDistance = FLT_MAX;
        modelInstance.setLodDistances(FLT_MAX, FLT_MAX);
    }
}

void Ky3dDrawAnimatedModelComponent::updatePose() {
    // The skeleton passed is null until one has been made.
    modelInstance.setPose(animatedSkeleton);
    modelInstance.swapMatrixBuffers();
}

void Ky3dDrawAnimatedModelComponent::updateTransform(const KyMatrix& world) {
    transform = world;
    updateVisibilityFromLocal(modelInstance.bounds, modelInstance.rootMatrix * transform);
}

float Ky3dDrawAnimatedModelComponent::distanceFromEye(const KyVector3& eye) const {
    return std::sqrt(distanceSquared(eye, getBounds().getCenter()));
}

void Ky3dDrawAnimatedModelComponent::draw(const KyGfxDrawParams& params) {
    const float d = distanceFromEye(params.eye);
    if (drawDistance <= d) return;
    // Set again for each draw, so edits to the public colour and alpha fields show without a
    // separate update call.
    modelInstance.color = scaleColor(color, alpha, additiveAlpha);
    modelInstance.draw(transform, params, d);
}

void Ky3dDrawAnimatedModelComponent::drawShadow(const KyGfxDrawShadowParams& params) {
    const float d = distanceFromEye(params.eye);
    if (!(d < drawDistance)) return;
    modelInstance.drawShadow(transform, params, d);
}

void Ky3dDrawAnimatedModelComponent::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (!params.camera) return;
    const float d = distanceFromEye(params.camera->getEye());
    if (d >= drawDistance) return;
    modelInstance.color = scaleColor(color, alpha, additiveAlpha);
    // This pass supplies only a camera, so the ordinary draw parameters are built from it.
    modelInstance.draw(transform, KyGfxDrawParams(*params.camera), d);
}
