/*
 * Finds the water height for a static model at bake time and hands it to the model as both its
 * water and reflection height. Baking computes the height, applies it at once and stores it;
 * loading applies the stored float without searching again, and clearing puts the kNoWater marker
 * back. The search goes over the entity tree from the root and relies on each water surface's
 * layout ray test to shorten the segment.
 */
#include "KyDepthFogComponent.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "Ky3dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyEntity.h"
#include "KyStaticIntEnumProperty.h"
#include "KyTransformComponent.h"
#include "KyWaterSurfaceEntity.h"

const KyTypeRecord KyDepthFogComponent::kTypeRecord{"KyDepthFogComponent", &KyComponent::kTypeRecord};

namespace {
const KyStaticIntEnumProperty::Entry kDepthFogLocations[] = {
    {"Pivot", KyDepthFogComponent::kPivot}, {"Aabb", KyDepthFogComponent::kAabb},
    {"Manual", KyDepthFogComponent::kManual}, {nullptr, 0}};

// Each entity before its children; every hit shortens the segment, so its end
// finishes on the highest surface under the start.
bool depthFogWalk(KyEntity* entity, const KyVector3& start, KyVector3& end) {
    bool hit = false;
    if (entity->isA<KyWaterSurfaceEntity>()) {
        const Ky3dLayoutComponent* layout = entity->getComponent<Ky3dLayoutComponent>();
        if (layout && layout->rayTestFunction && layout->rayTestFunction(start, end)) hit = true;
    }
    // The recursive call stands left of || so that it runs even after a hit; swapped, the first
    // hit would skip the remaining children. With surfaces at Z 10 and 40, meeting 10 first leaves
    // the end at 10, then the surface at 40 pulls it up to 40.
    for (KyEntity* child : entity->getChildren()) hit = depthFogWalk(child, start, end) || hit;
    return hit;
}
}  // namespace

KyDepthFogComponent::KyDepthFogComponent(KyEntity* owner) : KyComponent(owner) {
    m_properties.add(new KyStaticIntEnumProperty("Location", location, kDepthFogLocations));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Manual Water Z", manualWaterZ));
}

Ky3dDrawStaticModelComponent* KyDepthFogComponent::model() const {
    return getOwner() ? getOwner()->getComponent<Ky3dDrawStaticModelComponent>() : nullptr;
}

void KyDepthFogComponent::setWaterZ(float z) const {
    if (Ky3dDrawStaticModelComponent* m = model()) {
        m->waterZ = z;
        m->reflectionWaterZ = z;
    }
}

float KyDepthFogComponent::computeWaterZ() const {
    if (location == kManual) return manualWaterZ;
    KyEntity* owner = getOwner();
    if (!owner) return kNoWater;
    KyVector3 point = owner->getTransform()->getWorldPosition();
    if (location == kAabb) {
        if (const Ky3dDrawStaticModelComponent* m = model()) {
            const KyAabb& b = m->getBounds();
            point = (b.min + b.max) * 0.5f;
        }
    }
    // Only X and Y of the point matter: the segment spans the full height range, so water above
    // the point is found as well as water below it.
    const KyVector3 start{point.x, point.y, 100000.0f};
    KyVector3 end{point.x, point.y, -100000.0f};
    KyEntity* root = owner->getRootEntity();
    if (!root) root = owner;
    return depthFogWalk(root, start, end) ? end.z : kNoWater;
}

bool KyDepthFogComponent::onBake(KyBinaryDataWriter& writer) {
    if (!model()) return false;
    const float z = computeWaterZ();
    setWaterZ(z);
    if (z == kNoWater) return false;
    writer.writeValue(z);
    return true;
}

void KyDepthFogComponent::onLoadBaked(KyBinaryDataReader& reader) {
    // z has no value until read succeeds, so setWaterZ must stay behind the whole condition.
    float z;
    if (model() && reader.remaining() >= 4 && reader.read(z)) setWaterZ(z);
}

void KyDepthFogComponent::onClearBaked() { setWaterZ(kNoWater); }
