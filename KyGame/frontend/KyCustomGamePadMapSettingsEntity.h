/*
 * Ties the shared switch logic to one settings key, for the entity's script plugs and also for C++
 * callers, who can use the static functions without having an entity.
 */
#pragma once
// The game pad's custom-map switch over "Settings/GamePadCustomMap".
#include "KyCustomMapSettingsEntity.h"

class KyCustomGamePadMapSettingsEntity : public KyCustomMapSettingsEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Settings/GamePadCustomMap";

    KyCustomGamePadMapSettingsEntity() : KyCustomMapSettingsEntity(kKey) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    static void setEnabled(bool on) { setSwitch(kKey, on); }
    static bool isEnabled() { return getSwitch(kKey); }
};
