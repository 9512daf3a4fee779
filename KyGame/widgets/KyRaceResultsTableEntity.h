#pragma once
// The results of a race: one row per boat in play, row r showing the boat
// whose place is r + 1 (a place no boat holds shows empty cells): place,
// driver, localised boat, points ("Common_DNF" for a boat that did not
// finish, the ConstantDB "PointsTable" entry of the place once finished,
// else empty), total time ("%d:%02d.%02d", "Common_DNF" or
// "Common_MissingTime"), decal and racing number. A row is highlighted when
// its boat is driven by a human player on this machine. The rows follow the
// boat manager at every call. Main thread only.
#include "KyGameTableEntity.h"

class KyBoatEntity;

class KyRaceResultsTableEntity : public KyGameTableEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Column : int32_t { kPlace, kDriver, kBoat, kPoints, kTotalTime, kDecal, kNumber };

    KyRaceResultsTableEntity() : KyRaceResultsTableEntity(false) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getRowCount() override;
    const char* getCellText(int32_t row, int32_t column) override;
    void drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect, const KyRect& source) override;
    bool isRowHighlighted(int32_t row) override;

    // Shared by the boat-based tables: the boat in play with that place or
    // split-screen rank (null when none), whether its driver is a human
    // player on this machine, its paint patch, and ConstantDB
    // "PointsTable"[index] (0 past the table's end, without the table or for
    // an element that is no integer).
    static KyBoatEntity* findBoatByPlace(int32_t place);
    static KyBoatEntity* findBoatByRank(int32_t rank);
    static bool isPlayedHere(const KyBoatEntity* boat);
    static const KyModelPatch* getBoatPatch(KyBoatEntity* boat);
    static int32_t getPlacePoints(int32_t index);

protected:
    // Split-screen tables enable "Points" and show "0" for a boat that did
    // not finish.
    explicit KyRaceResultsTableEntity(bool splitScreen);

private:
    bool m_splitScreen;
    char m_text[kCellTextSize] = {};
};
