/*
 * Turns game events into script outputs that level scripts can react to. One entity builds its
 * outputs from the start light sequence and forwards the step name carried by each event; the
 * other forwards a single fixed trigger. The output names and the broadcast step names must match
 * for a step to fire.
 */
#include "KyStartLightsEntity.h"

#include "KyEventMap.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyStartLightsEntity::kTypeRecord{"KyStartLightsEntity", &KyEntity::kTypeRecord};

KyStartLightsEntity::KyStartLightsEntity() : KyStartLightsEntity(KyGameUtil::loadConstants()) {}

KyStartLightsEntity::KyStartLightsEntity(const KyJsonContainer& constants) : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    const KyJsonContainer& sequence = constants["StartLightSequence"];
    for (int i = 0; i < sequence.size(); ++i)
        m_script->addOutputPlug(sequence[i]["Event"].asCString(), KyParamDecl());
}

void KyStartLightsEntity::onPostLoad() {
    getEventMap().registerHandler("OnStartLightSequence", [this](const KyParams& p) { onStep(p); });
}

// The handler captures this entity, so it is removed before release.
void KyStartLightsEntity::onPreRelease() { getEventMap().unregisterAll(); }

void KyStartLightsEntity::onStep(const KyParams& params) {
    KyParams::KyAccessor a(params);
    // An event whose first parameter is not a string is ignored.
    if (!a.verifyNextType(KyParams::kString)) return;
    // The node declares outputs only, so a name it does not hold fires nothing.
    m_script->fire(a.getString());
}

const KyTypeRecord KyOnPreGameEnterEntity::kTypeRecord{"KyOnPreGameEnterEntity", &KyEntity::kTypeRecord};

KyOnPreGameEnterEntity::KyOnPreGameEnterEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addOutputPlug("Trigger", KyParamDecl());
    // Registered at construction, so it listens without waiting for post-load.
    getEventMap().registerHandler("OnPreGameEnter", [this](const KyParams&) { m_script->fire("Trigger"); });
}
