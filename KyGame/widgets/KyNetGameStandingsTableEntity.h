#pragma once
// The points of an online match: every tick the boats in play are ranked
// by points (more first; on equal points boats that finished by their
// places before the others, then by the players' ids: the same on every
// machine) into
// rows of place, driver, localised boat and points. Equal points share a
// place (30, 20, 20, 10 give 1, 2, 2, 4). The rows of boats driven on this
// machine by a player are highlighted. The transition is not ticked. Main
// thread only. Each table that differs from the last is logged
// ("net game: standings 1. Alice 10, 2. Bob 8").
#include "KyGameTableEntity.h"

#include <string>
#include <vector>

class KyBoatEntity;

class KyNetGameStandingsTableEntity : public KyGameTableEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Column : int32_t { kPlace, kDriver, kBoat, kPoints, kDecal, kNumber };

    struct KyRow {
        KyBoatEntity* boat = nullptr;
        bool highlight = false;
        char place[12] = {};
        char driver[64] = {};
        char boatName[64] = {};
        char points[64] = {};
    };

    KyNetGameStandingsTableEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getRowCount() override { return int32_t(m_rows.size()); }
    const char* getCellText(int32_t row, int32_t column) override;
    void drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect, const KyRect& source) override;
    bool isRowHighlighted(int32_t row) override;
    void onUITick(const KyParams& params) override;
    void rebuildRows();

    const std::vector<KyRow>& getRows() const { return m_rows; }

    // Whether a is listed before b.
    static bool isAhead(const KyBoatEntity* a, const KyBoatEntity* b);

private:
    std::vector<KyRow> m_rows;
    std::string m_logged;
};
