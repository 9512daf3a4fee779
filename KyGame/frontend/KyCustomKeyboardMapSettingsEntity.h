/*
 * Supplies the key that the base constructor builds its plugs on, and offers the same setting
 * through static functions that need no entity, so both routes read and write one value.
 */
#pragma once
// The keyboard's custom-map switch over "Settings/KeyboardCustomMap".
#include "KyCustomMapSettingsEntity.h"

class KyCustomKeyboardMapSettingsEntity : public KyCustomMapSettingsEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Settings/KeyboardCustomMap";

    KyCustomKeyboardMapSettingsEntity() : KyCustomMapSettingsEntity(kKey) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    static void setEnabled(bool on) { setSwitch(kKey, on); }
    static bool isEnabled() { return getSwitch(kKey); }
};
