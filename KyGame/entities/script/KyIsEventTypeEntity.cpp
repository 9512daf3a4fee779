/*
 * A script node that branches on the kind of event being played, by comparing a string in the
 * shared game data with its own property at each trigger.
 */
#include "KyIsEventTypeEntity.h"

#include "KyBaseGame.h"
#include "KyScriptComponent.h"
#include "KyStaticStringEnumProperty.h"

const KyTypeRecord KyIsEventTypeEntity::kTypeRecord{"KyIsEventTypeEntity", &KyEntity::kTypeRecord};

// The closing nullptr marks the end of the choices, so new entries go before it.
static const char* const kEventTypeChoices[] = {"AttractEvent", "CareerEvent", "QuickRaceEvent", "ChallengeEvent",
                                                "TutorialEvent", nullptr};

KyIsEventTypeEntity::KyIsEventTypeEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    getProperties().add(new KyStaticStringEnumProperty("Type", m_type, kEventTypeChoices));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyIsEventTypeEntity::onTrigger);
    m_script->addOutputPlug("True", KyParamDecl());
    m_script->addOutputPlug("False", KyParamDecl());
}

KyRetVal KyIsEventTypeEntity::onTrigger(const KyParams& params) {
    // The cast selects the const lookup, as this node only reads the game data.
    const KyJsonContainer& type = static_cast<const KyJsonContainer&>(KyBaseGame::gameData())["EventType"];
    // The type is tested first, so asString() is called only on a string; a value of another type
    // gives "False".
    const bool same = type.getType() == KyJsonContainer::kString && type.asString() == m_type;
    m_script->fire(same ? "True" : "False", params);
    return KyRetVal::none();
}
