/*
 * Filters pad events down to one button and one direction and passes matches on to the script
 * plug. The constructor registers the handler and the two properties that the handler compares
 * each event with.
 */
#include "KyUIGamePadInputEntity.h"

#include "KyBasicProperty.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyUIButtonTable.h"

namespace {
const KyStaticIntEnumProperty::Entry kKyUIGamePadInputChannels[] = {
    {"Up", KyUIButtonTable::kUp},
    {"Down", KyUIButtonTable::kDown},
    {"Left", KyUIButtonTable::kLeft},
    {"Right", KyUIButtonTable::kRight},
    {"Select", KyUIButtonTable::kSelect},
    {"Back", KyUIButtonTable::kBack},
    {"UIAction1", KyUIButtonTable::kUIAction1},
    {"UIAction2", KyUIButtonTable::kUIAction2},
    {"Pause", KyUIButtonTable::kPause},
    {nullptr, 0},
};
}  // namespace

const KyTypeRecord KyUIGamePadInputEntity::kTypeRecord{"KyUIGamePadInputEntity", &KyEntity::kTypeRecord};

KyUIGamePadInputEntity::KyUIGamePadInputEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addOutputPlug("Trigger", KyParamDecl());
    getProperties().add(new KyStaticIntEnumProperty("Channel", m_channel, kKyUIGamePadInputChannels));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Down", m_down));
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) { onUIGamePad(params); });
}

// Reads the parameters in the order KyUIInputUtil adds them: button, then direction. The pad that
// follows is left unread, which is why every pad matches. With the defaults (4, true), a repeat's
// press fires and its release does not.
void KyUIGamePadInputEntity::onUIGamePad(const KyParams& params) {
    KyParams::KyAccessor in(params);
    const int32_t button = in.getInt();
    const bool down = in.getBool();
    if (button == m_channel && down == m_down) m_script->fire("Trigger");
}
