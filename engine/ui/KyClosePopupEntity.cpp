/*
 * Gives an entity one result property and one script input, and turns that input into a close call
 * on the pop-up manager with the result.
 */
#include "KyClosePopupEntity.h"

#include "KyParams.h"
#include "KyPopupManager.h"
#include "KyScriptComponent.h"
#include "KyStringProperty.h"

const KyTypeRecord KyClosePopupEntity::kTypeRecord{"KyClosePopupEntity", &KyEntity::kTypeRecord};

KyClosePopupEntity::KyClosePopupEntity(int32_t channel, const char* property) : KyEntity(0), m_channel(channel) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    getProperties().add(new KyStringProperty(property, m_result));
    m_script->addInputPlug("Trigger", KyParamDecl(), [this](const KyParams&) {
        trigger();
        return KyRetVal::none();
    });
}

void KyClosePopupEntity::trigger() {
    KyPopupManager* popups = KyPopupManager::instance();
    if (!popups) return;
    // A channel other than the dialog one, whatever its value, is closed as a message box.
    if (m_channel == KyPopupManager::kDialogChannel)
        popups->closeDialog(m_result);
    else
        popups->closeMessageBox(m_result);
}
