#pragma once
// The standings of the championship or series being played, from the user
// data's "MultiEventData"/<multi-event>/"Table": row r shows the entry whose
// "Rank" is r + 1: place, localised driver and boat (the multi-event's
// "PlayerDriver" and "PlayerBoat" for the player's entry, the opponent's
// "Opponents" row otherwise), "Points", decal and number (the profile's
// boat record for the player, the opponent's skin otherwise). The player's
// entry is highlighted. No multi-event being played: no rows. Main thread
// only.
#include "KyGameTableEntity.h"
#include "KyGameTableTextureHelper.h"

#include <string>

class KyMultiEventStandingsTableEntity : public KyGameTableEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Column : int32_t { kPlace, kDriver, kBoat, kPoints, kDecal, kNumber };

    KyMultiEventStandingsTableEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getRowCount() override;
    const char* getCellText(int32_t row, int32_t column) override;
    void drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect, const KyRect& source) override;
    bool isRowHighlighted(int32_t row) override;
    // While a multi-event is played and its table has an entry of rank
    // row + 1: that entry's "Opponent" row of the "Opponents" sheet
    // ("DisplayName", "Skin", "Boat", "Number"; empty and 0 without the
    // row). Outputs untouched otherwise; always true.
    virtual bool getOpponentInfo(int32_t row, std::string& displayName, std::string& skin, std::string& boat,
                                 int32_t& number);

    // The multi-event's data in the user data (the null value when none is
    // played) and its table entry of rank row + 1.
    static const KyJsonContainer& getMultiEventData();
    static const KyJsonContainer& findEntry(int32_t row);

private:
    char m_text[kCellTextSize] = {};
    KyGameTableTextureHelper m_textures;
};
