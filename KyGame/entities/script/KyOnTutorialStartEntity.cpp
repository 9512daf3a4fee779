/*
 * Passes the tutorial's start event on to the script and switches the player's driver over on the
 * way.
 */
#include "KyOnTutorialStartEntity.h"

#include "KyHumanDriver.h"
#include "KyScriptComponent.h"
#include "KyScriptNodeContext.h"

const KyTypeRecord KyOnTutorialStartEntity::kTypeRecord{"KyOnTutorialStartEntity", &KyEntity::kTypeRecord};

KyOnTutorialStartEntity::KyOnTutorialStartEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addOutputPlug("OnTutorialStart", KyParamDecl());
    getEventMap().registerHandler("OnTutorialStart", [this](const KyParams&) { onTutorialStart(); });
}

void KyOnTutorialStartEntity::onTutorialStart() {
    // Set before the output fires, so script nodes that react to it already find the mode on;
    // without a human driver the output still fires.
    if (KyHumanDriver* driver = KyScriptNodeContext::playerHumanDriver()) driver->tutorialMode = true;
    m_script->fire("OnTutorialStart");
}
