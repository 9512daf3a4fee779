#pragma once
// The standings of a split-screen series, from the game data's
// "ChampTable": row r shows the entry whose "Rank" is r + 1: place, the
// driver of the boat whose series rank is r + 1, the entry's localised
// "Boat", its "Points", and that boat's decal and number. The row of a boat
// driven by a player on this machine is highlighted. Main thread only.
#include "KyGameTableEntity.h"

class KySplitScreenStandingsTableEntity : public KyGameTableEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Column : int32_t { kPlace, kDriver, kBoat, kPoints, kDecal, kNumber, kTeam };

    KySplitScreenStandingsTableEntity() : KySplitScreenStandingsTableEntity(false) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getRowCount() override;
    const char* getCellText(int32_t row, int32_t column) override;
    void drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect, const KyRect& source) override;
    bool isRowHighlighted(int32_t row) override;

    static const KyJsonContainer& getTable();
    static const KyJsonContainer& findEntry(int32_t row);

protected:
    // The team table adds the "Team" column.
    explicit KySplitScreenStandingsTableEntity(bool teams);

private:
    char m_text[kCellTextSize] = {};
};
