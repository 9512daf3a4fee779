#pragma once
// The decal and racing-number choice of the current career boat: the
// preview wears the selector's own decal and number, which the decal and
// number grids set through "SetDecalImage" and "SetDecalNumber"; "Accept"
// writes them into the profile's record of its current boat. Opens on the
// profile's boat, driver, decal and number ("Chicken" 69 without a game
// manager). Main thread only.
#include "KyBoatSelectorBaseEntity.h"

class KyDecalAndNumberBoatSelectorEntity : public KyBoatSelectorBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyDecalAndNumberBoatSelectorEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void getBoatDecal(const std::string& boat, std::string& decal, int32_t& number) const override;
    void accept() override;

    const std::string& getDecalName() const { return m_decalName; }
    int32_t getDecalNumber() const { return m_decalNumber; }

private:
    std::string m_decalName;
    int32_t m_decalNumber = 0;
};
