#pragma once
// The garage's decal grid: every decal of the "Decals" sheet the profile
// owns or that is not hidden, those not owned locked (a hidden decal shows
// only once owned). A new selection broadcasts "SetDecalImage" with the
// decal's name, locked or not, and sets the "UNLOCK_DECAL" text macro to
// the text telling how to unlock it ("Unlock_Decal_<name>"). It opens on
// the current boat's decal without broadcasting; the macro then speaks of
// the selected cell, also when the boat's decal is none of the grid's
// (the first cell), and is empty with no decals at all. Main thread only.
#include "KyGridListEntity.h"

class KyDecalGridListEntity : public KyGridListEntity {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void buildItems() override;
    void applySelection() override;
    void updateUnlockMacro() const;
    // The profile's owned flag of that decal; false without a record.
    static bool isDecalOwned(const std::string& name);
};
