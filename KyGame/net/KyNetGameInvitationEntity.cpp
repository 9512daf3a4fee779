/*
 * Registers four script plugs whose handlers capture nothing: each looks up its manager at the
 * moment of the call, so the entity holds no manager pointer and may be built before the managers
 * exist. The two questions return a bool; the two commands return none and do nothing when their
 * manager is missing.
 */
#include "KyNetGameInvitationEntity.h"

#include "KyEventManager.h"
#include "KyNetGameManager.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyNetGameInvitationEntity::kTypeRecord{"KyNetGameInvitationEntity", &KyEntity::kTypeRecord};

KyNetGameInvitationEntity::KyNetGameInvitationEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 160, true));
    m_script->addInputPlug("AreInvitationsSupported", KyParamDecl(), [](const KyParams&) {
        KyNetGameManager* net = KyNetGameManager::instance();
        return KyRetVal::fromBool(net && net->areInvitationsSupported());
    }, KyScriptPlug::kReturnBool);
    m_script->addInputPlug("HasNewInvitation", KyParamDecl(), [](const KyParams&) {
        const KyNetGameManager* net = KyNetGameManager::instance();
        return KyRetVal::fromBool(net && net->hasNewInvitation());
    }, KyScriptPlug::kReturnBool);
    // This handler does not call acceptInvitation() itself; what follows is up to the receivers of
    // the event.
    m_script->addInputPlug("AcceptInvitation", KyParamDecl(), [](const KyParams&) {
        if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnInvitationAccepted", KyParams());
        return KyRetVal::none();
    });
    m_script->addInputPlug("ShowInvitationUi", KyParamDecl(), [](const KyParams&) {
        if (KyNetGameManager* net = KyNetGameManager::instance()) net->showInvitationUi();
        return KyRetVal::none();
    });
}
