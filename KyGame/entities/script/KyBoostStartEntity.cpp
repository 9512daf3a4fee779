/*
 * Answers a script query about a boat's boost start and turns boost start events into script
 * outputs. The viewport stored after loading ties the two together: the query looks up the boat of
 * that viewport, and the event handler drops results meant for another.
 */
#include "KyBoostStartEntity.h"

#include "KyBoatEntity.h"
#include "KyScriptComponent.h"
#include "KyScriptNodeContext.h"

const KyTypeRecord KyBoostStartEntity::kTypeRecord{"KyBoostStartEntity", &KyEntity::kTypeRecord};

KyBoostStartEntity::KyBoostStartEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("HasBoostStart", KyParamDecl(), this, &KyBoostStartEntity::onHasBoostStart,
                           KyScriptPlug::kReturnBool);
    m_script->addOutputPlug("ResultSuccess", KyParamDecl());
    m_script->addOutputPlug("ResultTooEarly", KyParamDecl());
    m_script->addOutputPlug("ResultTooLate", KyParamDecl());
    getEventMap().registerHandler("OnBoostStartResult", [this](const KyParams& p) { onResult(p); });
}

void KyBoostStartEntity::onPostLoad() { m_viewport = KyScriptNodeContext::viewportOf(this); }

KyRetVal KyBoostStartEntity::onHasBoostStart(const KyParams&) {
    // The boat is looked up at each query and not kept, and having none gives false.
    const KyBoatEntity* boat = KyScriptNodeContext::viewportBoat(m_viewport);
    return KyRetVal::fromBool(boat && boat->boostStartAbility > 0.0f);
}

void KyBoostStartEntity::onResult(const KyParams& params) {
    KyParams::KyAccessor in(params);
    // The parameters are read in order, the viewport and then the result name; a missing or
    // wrongly typed one ends the handler without firing.
    if (!in.verifyNextType(KyParams::kInt) || in.getInt() != m_viewport) return;
    if (!in.verifyNextType(KyParams::kString)) return;
    const char* result = in.getString();
    // Only the three results are outputs; the node's own name is none of them.
    if (KyScriptPlug* plug = m_script->getPlug(result); plug && !plug->isInput()) m_script->fire(result, params);
}
