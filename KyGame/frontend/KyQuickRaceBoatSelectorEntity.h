#pragma once
// The quick race's boat, driver and skin choice. Every boat offers its own
// career skin first and then each of ConstantDB "Names"/"QuickRaceSkins"
// (decal and colours from the "Skins" sheet, a racing number from 20 to 99
// drawn per boat); the skin index is shared by all boats. Boats and drivers
// are open when the profile owns them or their BoatDB / DriverDB entry has
// "Owned QuickRace"; the stat bars show every stat at the difficulty's cap.
// "Accept" writes the game data's "QuickRaceConfig", which builds the
// player's boat; the boat, driver and skin indices are kept in the game
// data's "QuickRaceBoatSelector" ("BoatIndex", "DriverIndex", "SkinIndex")
// for the next visit of the same run. Main thread only.
#include "KyBoatSelectorBaseEntity.h"

#include <map>

class KyQuickRaceBoatSelectorEntity : public KyBoatSelectorBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    struct Skin {
        std::string decal;
        int32_t number = 0;
        std::string colors[3];
    };

    KyQuickRaceBoatSelectorEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;
    bool isBoatLocked(const std::string& boat) const override;
    bool isDriverLocked(const std::string& driver) const override;
    Stats getBoatStats(const std::string& boat) const override;
    void getBoatDecal(const std::string& boat, std::string& decal, int32_t& number) const override;
    void getBoatColors(const std::string& boat, std::string colors[3]) const override;
    void accept() override;
    void onRevert() override;

    int32_t getItemCount(const KyBoatSelectorThumbListEntity* strip) const override;
    int32_t getSelectedIndex(const KyBoatSelectorThumbListEntity* strip) const override;
    bool isItemLocked(const KyBoatSelectorThumbListEntity* strip, int32_t index) const override;
    void onItemSelected(const KyBoatSelectorThumbListEntity* strip, int32_t index) override;

    // "SelectNextSkin" and "SelectPrevSkin": at once, wrapping over the
    // current boat's skins; nothing when it has none.
    void stepSkin(int32_t delta);
    int32_t getSkinIndex() const { return m_skinIndex; }
    int32_t getStatCap() const { return m_statCap; }
    // The skins of a boat (empty for a boat the table does not hold).
    const std::vector<Skin>& getSkins(const std::string& boat) const;

private:
    bool isStrip(const KyBoatSelectorThumbListEntity* strip) const;
    const Skin* currentSkin(const std::string& boat) const;
    void buildSkinTable();

    std::map<std::string, std::vector<Skin>> m_skins;
    int32_t m_skinIndex = 0;
    int32_t m_entrySkinIndex = 0;
    int32_t m_statCap = 0;
};
