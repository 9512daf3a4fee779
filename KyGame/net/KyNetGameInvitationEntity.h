#pragma once
// The screens' way to the net-game manager's invitations, through script
// plugs only: "AreInvitationsSupported" and "HasNewInvitation" answer from
// the manager (false without one), "AcceptInvitation" broadcasts
// "OnInvitationAccepted" for whichever game mode runs, and
// "ShowInvitationUi" opens the platform's invitation overlay. Main thread
// only.
#include "KyEntity.h"

class KyScriptComponent;

class KyNetGameInvitationEntity final : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyNetGameInvitationEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyScriptComponent* m_script;
};
