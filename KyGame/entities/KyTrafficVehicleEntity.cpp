/*
 * Draws one vehicle through a model that points into a model set owned by the entity. Loading the
 * type replaces the set and then refreshes the bounds, which depend on both the set's box and the
 * world transform. The layout's and the draw component's callbacks end in the same draw method.
 */
#include "KyTrafficVehicleEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyDBEntryProperty.h"
#include "KyGfxDrawParams.h"
#include "KyTrafficModelSet.h"

const KyTypeRecord KyTrafficVehicleEntity::kTypeRecord{"KyTrafficVehicleEntity", &KyEntity::kTypeRecord};

KyTrafficVehicleEntity::KyTrafficVehicleEntity() : KyEntity(0) {
    auto* type = getProperties().add(new KyDBEntryProperty("Vehicle Type", vehicleType, "TrafficDB"));
    type->notify = true;
    type->setWatcher(this, &KyTrafficVehicleEntity::loadType);
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) {
        if (params.camera) draw(KyGfxDrawParams(*params.camera));
    };
    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    getTransform()->setChangeCallback([this]() { transformModified(); });
}

KyTrafficVehicleEntity::~KyTrafficVehicleEntity() {
    m_draw->hide();
    // m_set is declared after m_model and so is destroyed before it; clearing the pointer here
    // keeps the model from outliving a set it still refers to.
    m_model.setModelSet(nullptr);
}

void KyTrafficVehicleEntity::loadType() {
    // The model lets go of the old set before the assignment below destroys it.
    m_model.setModelSet(nullptr);
    m_set = std::make_unique<KyTrafficModelSet>(vehicleType);
    m_model.setModelSet(m_set.get());
    transformModified();
}

void KyTrafficVehicleEntity::transformModified() {
    const KyMatrix& world = getTransform()->getWorldTransform();
    const KyAabb local = m_set ? m_set->getBounds() : KyAabb();
    // Without a set, or with an empty box, the bounds shrink to the point at the entity's origin.
    if (local.isEmpty()) m_draw->updateVisibility(KyAabb(world.getTranslation(), world.getTranslation()));
    else m_draw->updateVisibility(KyAabb(local, world));
}

void KyTrafficVehicleEntity::onLoadFinished() { loadType(); }
void KyTrafficVehicleEntity::onPostLoad() { m_draw->show(); }
void KyTrafficVehicleEntity::onPreRelease() { m_draw->hide(); }

void KyTrafficVehicleEntity::draw(const KyGfxDrawParams& params) {
    m_model.draw(getTransform()->getWorldTransform(), params);
}
