/*
 * Relays a UI touch event to the script in two steps: the touch handler only marks a matching
 * gesture as pending, and the UI tick handler fires the output.
 */
#include "KyOnTouchSpecialEntity.h"

#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"

const KyTypeRecord KyOnTouchSpecialEntity::kTypeRecord{"KyOnTouchSpecialEntity", &KyEntity::kTypeRecord};

// The entry with the null name ends the table.
static const KyStaticIntEnumProperty::Entry kTouchSpecialTypes[] = {{"BackPressed", 0}, {nullptr, 0}};

KyOnTouchSpecialEntity::KyOnTouchSpecialEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    getProperties().add(new KyStaticIntEnumProperty("Type", m_type, kTouchSpecialTypes));
    m_script->addOutputPlug("Trigger", KyParamDecl());
    getEventMap().registerHandler("OnUITouchSpecial", [this](const KyParams& p) {
        KyParams::KyAccessor in(p);
        if (in.verifyNextType(KyParams::kInt) && in.getInt() == m_type) m_pending = true;
    });
    getEventMap().registerHandler("OnUITick", [this](const KyParams&) {
        if (!m_pending) return;
        // Cleared before firing, so a gesture that arrives while the output runs is kept for the
        // next UI tick.
        m_pending = false;
        m_script->fire("Trigger");
    });
}
