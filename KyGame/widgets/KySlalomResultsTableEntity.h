#pragma once
// The results of a slalom event, from "GameData"/"Results" like the stunt
// table: place, "Name", localised "Boat", "GatesMissed" with thousands
// separators, "TotalTime" ("%d:%02d.%02d"), decal and number. Each tick
// compares the player's entry (the last one, place P) with the entries at
// places P - 1 and P + 1: while its gates or its time lie outside theirs,
// that column is drawn in "Dim Color" in every row. Main thread only.
#include "KyGameTableEntity.h"
#include "KyGameTableTextureHelper.h"

class KySlalomResultsTableEntity : public KyGameTableEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Column : int32_t { kPlace, kDriver, kBoat, kGatesMissed, kTotalTime, kDecal, kNumber };

    KySlalomResultsTableEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getRowCount() override;
    const char* getCellText(int32_t row, int32_t column) override;
    void drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect, const KyRect& source) override;
    bool isRowHighlighted(int32_t row) override;
    // The widget tick, then the dim flags.
    void onUITick(const KyParams& params) override;
    void updateDimFlags();

    bool isGatesDimmed() const { return m_dimGates; }
    bool isTimeDimmed() const { return m_dimTime; }

private:
    KyColor m_dimColor{128, 128, 128, 255};
    char m_text[kCellTextSize] = {};
    bool m_dimGates = false;
    bool m_dimTime = false;
    KyGameTableTextureHelper m_textures;
};
