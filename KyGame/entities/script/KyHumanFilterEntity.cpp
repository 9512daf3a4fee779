/*
 * A script node that lets an event through only if its boat passes a chain of tests. Each failed
 * test returns early without firing, and an event that passes keeps its parameters unchanged.
 */
#include "KyHumanFilterEntity.h"

#include "KyBasicProperty.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyScriptComponent.h"
#include "KyScriptNodeContext.h"

const KyTypeRecord KyHumanFilterEntity::kTypeRecord{"KyHumanFilterEntity", &KyEntity::kTypeRecord};

KyHumanFilterEntity::KyHumanFilterEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Local", m_local));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Single Player", m_singlePlayer));
    m_script->addInputPlug("In", KyParamDecl(), this, &KyHumanFilterEntity::onIn);
    m_script->addOutputPlug("Out", KyParamDecl());
}

KyRetVal KyHumanFilterEntity::onIn(const KyParams& params) {
    const KyBoatEntity* boat = KyScriptNodeContext::boatInParams(params);
    // A missing boat and a boat without a driver both end up as a null driver, so one test below
    // covers them.
    const KyBoatDriver* driver = boat ? boat->getDriver() : nullptr;
    if (!driver || !driver->isHuman()) return KyRetVal::none();
    if (m_local && !driver->isLocal()) return KyRetVal::none();
    if (m_singlePlayer) {
        const KyBoatManager* boats = KyBoatManager::instance();
        // Counts the local human boats, not the one in the event: with two on this machine nothing
        // passes, and with none or no manager nothing passes either.
        if (!boats || boats->getLocalHumanBoats().size() != 1) return KyRetVal::none();
    }
    m_script->fire("Out", params);
    return KyRetVal::none();
}
