#pragma once
// The results of a stunt event, from the entries of the game data's
// "GameData"/"Results" (written when the event ends): row r shows the entry
// whose "Place" is r (places count from 0): place, "Name", localised
// "Boat", "Score" with thousands separators, the decal ("DecalName") and the
// racing number ("DecalNumber" in "Color2" and "Color3" on the mask in
// "Color1"). The entry's "Player" highlights its row. Main thread only.
#include "KyGameTableEntity.h"
#include "KyGameTableTextureHelper.h"

class KyJsonContainer;

class KyStuntResultsTableEntity : public KyGameTableEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Column : int32_t { kPlace, kDriver, kBoat, kPoints, kDecal, kNumber };

    KyStuntResultsTableEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getRowCount() override;
    const char* getCellText(int32_t row, int32_t column) override;
    void drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect, const KyRect& source) override;
    bool isRowHighlighted(int32_t row) override;

    // Shared with the slalom table: the results array and the entry with
    // that "Place" (the null value when none).
    static const KyJsonContainer& getResults();
    static const KyJsonContainer& findResult(int32_t place);

private:
    char m_text[kCellTextSize] = {};
    KyGameTableTextureHelper m_textures;
};
