/*
 * Puts a start slot into the boat manager after loading and takes it out before release, with the
 * type string choosing between the grid list and the single time-trial slot. Both steps read the
 * type afresh, so it has to stay the same between them for the removal to match the addition. A
 * boost event travels from the entity's event map to the script output of the same name.
 */
#include "KyGridPositionEntity.h"

#include "KyBoatManager.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStaticStringEnumProperty.h"
#include "KyTransformComponent.h"

#include <new>

namespace {
// The null ends the list. onPostLoad and onPreRelease compare against the same spellings, so a
// changed choice must change there too.
const char* const kGridPositionTypes[] = {"Standard", "Time Trial", nullptr};
}

const KyTypeRecord KyGridPositionEntity::kTypeRecord{"KyGridPositionEntity", &KyEntity::kTypeRecord};

KyEntity* KyGridPositionEntity::create(const char*) { return new (std::nothrow) KyGridPositionEntity(); }

KyGridPositionEntity::KyGridPositionEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    getProperties().add(new KyStaticStringEnumProperty("Type", m_type, kGridPositionTypes));
    m_script->addOutputPlug("OnBoostStart", KyParamDecl(1, KyParams::kEntity));
    // A boat's boost start at the race start reaches the slot nearest it.
    getEventMap().registerHandler("OnBoostStart",
                                  [this](const KyParams& params) {
                                      // The boat is looked up for the log line alone; the
                                      // parameters go on to the script unchanged.
                                      KyEntity* boat = KyParams::KyAccessor(params).getEntity();
                                      kyLog("grid slot %s: OnBoostStart (%s)\n", getName().c_str(),
                                            boat ? boat->getName().c_str() : "?");
                                      m_script->fire("OnBoostStart", params);
                                  });
}

void KyGridPositionEntity::onPostLoad() {
    KyBoatManager* boats = KyBoatManager::instance();
    if (!boats) return;
    if (m_type == "Standard") boats->addGridPosition(this);
    else if (m_type == "Time Trial") boats->setTimeTrialPosition(this);
}

void KyGridPositionEntity::onPreRelease() {
    KyBoatManager* boats = KyBoatManager::instance();
    if (!boats) return;
    // The time-trial slot is cleared only while it is still this one: if A loads and then B
    // replaces it, releasing A leaves B in place.
    if (m_type == "Standard") boats->removeGridPosition(this);
    else if (m_type == "Time Trial" && boats->getTimeTrialPosition() == this) boats->setTimeTrialPosition(nullptr);
}

KyVector3 KyGridPositionEntity::getPosition() const { return getTransform()->getWorldPosition(); }

KyVector3 KyGridPositionEntity::getForward() const {
    return getTransform()->getWorldTransform().getRow(1).normalized();
}
