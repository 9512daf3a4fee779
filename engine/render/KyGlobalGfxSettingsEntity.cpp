/*
 * Makes an entity's settings record the registry's defaults. The work is in trigger, which passes
 * the whole record at once and keeps no state, so when several of these entities fire, the last
 * call decides.
 */
#include "KyGlobalGfxSettingsEntity.h"

#include "KyGfxSettingsRegistry.h"
#include "KyNotifyProperty.h"

#include <new>

const KyTypeRecord KyGlobalGfxSettingsEntity::kTypeRecord{"KyGlobalGfxSettingsEntity",
                                                          &KyGfxSettingsEntity::kTypeRecord};

KyEntity* KyGlobalGfxSettingsEntity::create() { return new (std::nothrow) KyGlobalGfxSettingsEntity(); }

KyGlobalGfxSettingsEntity::KyGlobalGfxSettingsEntity() {
    auto* use = getProperties().add(new KyNotifyProperty("Use"));
    use->setWatcher(this, &KyGlobalGfxSettingsEntity::trigger);
}

void KyGlobalGfxSettingsEntity::trigger() { KyGfxSettingsRegistry::instance().setDefaults(getSettings()); }
