/*
 * Shows and changes one integer setting that lives in the configuration manager, so the entity
 * keeps no copy of the value. The constructor binds the three string ids as properties and wires
 * the script plugs, which either step the setting or store a fixed choice. getText reads the
 * setting again on each call, so a change made elsewhere shows up too.
 */
#include "KyTouchMethodSettingsEntity.h"

#include "KyConfigManager.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"

#include <algorithm>

const KyTypeRecord KyTouchMethodSettingsEntity::kTypeRecord{"KyTouchMethodSettingsEntity",
                                                            &KyGameTextBaseEntity::kTypeRecord};

KyTouchMethodSettingsEntity::KyTouchMethodSettingsEntity() {
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("Tilt String ID", m_tiltStringId));
    p.add(new KyStringProperty("Touch A String ID", m_touchAStringId));
    p.add(new KyStringProperty("Touch B String ID", m_touchBStringId));
    m_script->addInputPlug("Next", KyParamDecl(), [this](const KyParams&) {
        stepMethod(1);
        return KyRetVal::none();
    });
    m_script->addInputPlug("Prev", KyParamDecl(), [this](const KyParams&) {
        stepMethod(-1);
        return KyRetVal::none();
    });
    const struct {
        const char* plug;
        int32_t method;
    } kChoices[] = {{"SetTilt", 0}, {"SetTouchA", 1}, {"SetTouchB", 2}};
    for (const auto& choice : kChoices) {
        // Copied per iteration so each lambda captures its own value; the lambda needs no entity
        // pointer.
        const int32_t method = choice.method;
        m_script->addInputPlug(choice.plug, KyParamDecl(), [method](const KyParams&) {
            if (KyConfigManager* config = KyConfigManager::instance()) config->setInt(kKey, method);
            return KyRetVal::none();
        });
    }
}

void KyTouchMethodSettingsEntity::stepMethod(int32_t direction) {
    KyConfigManager* config = KyConfigManager::instance();
    int32_t min = 0, max = 0, step = 0;
    if (!config || !config->getIntRange(kKey, min, max, step)) return;
    const int32_t value = config->getInt(kKey);
    // The ends hold instead of wrapping: with range 0 to 2 and step 1, "Next" at 2 gives min(3, 2)
    // = 2.
    config->setInt(kKey, direction > 0 ? std::min(value + step, max) : std::max(value - step, min));
}

std::string KyTouchMethodSettingsEntity::getText() {
    const KyConfigManager* config = KyConfigManager::instance();
    // An out-of-range stored value still picks one of the three ids: 7 reads as 2.
    const int32_t method = std::clamp(config ? config->getInt(kKey) : 0, 0, 2);
    const std::string& id = method == 0 ? m_tiltStringId : method == 1 ? m_touchAStringId : m_touchBStringId;
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id.c_str()) : "@" + id;
}
