#pragma once
// The level's default graphics settings: never in the registry's volume list
// (its weight is 0); its "Trigger" plug copies its record into the
// registry's defaults. "Use" names the same copy as its watcher but is built
// with notification off, so setting it changes nothing.
#include "KyGfxSettingsEntity.h"

class KyGlobalGfxSettingsEntity : public KyGfxSettingsEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyGlobalGfxSettingsEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void trigger() override;
};
