#pragma once
// The results of a challenge against recorded ghosts, built once after the
// project has loaded: one row per ghost (its name, localised boat, recorded
// time) and one for the first racing boat (driver, localised boat, total
// time), sorted by time; equal times keep that order, ghosts first. Columns:
// place (position from 1), driver, boat, time ("%d:%02d.%02d"), decal and
// number from the boat's or ghost's paint. The player's row is highlighted.
// Main thread only.
#include "KyGameTableEntity.h"

#include <string>
#include <vector>

class KyBoatEntity;

class KyChallengeResultsTableEntity : public KyGameTableEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Column : int32_t { kPlace, kDriver, kBoat, kTotalTime, kDecal, kNumber };

    // One ghost of the challenge as the ghost layer describes it. The patch
    // belongs to the ghost, which outlives the results screen.
    struct KyGhost {
        std::string name;
        std::string boatName;  // string id
        float time = 0.0f;     // s
        const KyModelPatch* patch = nullptr;
        KyColor color1{0, 0, 0, 255};
    };
    struct Hooks {
        // Appends the ghost boats in play, in their order.
        KyHook<void(std::vector<KyGhost>& out)> listGhosts{"KyChallengeResultsTableEntity.listGhosts"};
    };
    static Hooks& hooks();

    struct KyRow {
        std::string name;
        std::string boat;  // localised
        float time = 0.0f;
        KyBoatEntity* playerBoat = nullptr;
        KyGhost ghost;  // the ghost's paint when playerBoat is null
    };

    KyChallengeResultsTableEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;

    int32_t getRowCount() override { return int32_t(m_rows.size()); }
    const char* getCellText(int32_t row, int32_t column) override;
    void drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect, const KyRect& source) override;
    bool isRowHighlighted(int32_t row) override;

    const std::vector<KyRow>& getRows() const { return m_rows; }

private:
    std::vector<KyRow> m_rows;
    char m_text[kCellTextSize] = {};
};
