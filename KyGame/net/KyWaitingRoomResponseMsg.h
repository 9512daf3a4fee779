#pragma once
// The answer to a waiting-room request (code 4): the sender's choices for
// the match (difficulty, boat, driver, decal, colours, points, whether
// voting is closed) and the peers it has admitted, 30 + 4n bytes with n at
// most kMaxEntries.
//
// The boat, driver and decal names travel as their 32-bit FNV-1a hashes;
// reading turns each back into the name from BoatDB, DriverDB and the
// "Decals" sheet that hashes to it (the last in table order when several
// do), or the empty name when none does.
#include "KyColor.h"
#include "KyNetGameMsg.h"

#include <string>

class KyJsonContainer;

class KyWaitingRoomResponseMsg final : public KyNetGameMsg {
public:
    static constexpr int32_t kFixedSize = 30;
    static constexpr int32_t kMaxEntries = 8;

    KyWaitingRoomResponseMsg() : KyNetGameMsg(kWaitingRoomResponse) {}
    int32_t getSize() const override { return kFixedSize + 4 * count(); }
    void write(uint8_t* out) const override;
    // Names from the game utilities' tables when they exist, else empty.
    void read(const uint8_t* in) override;
    // 30, or 30 + 4 × min(n, 8) once n is there to read.
    int32_t getRequiredSize(const uint8_t* in, int32_t size) const override;

    // read with the tables given (any of them may be the null document).
    void read(const uint8_t* in, const KyJsonContainer& boatDB, const KyJsonContainer& driverDB,
              const KyJsonContainer& decalsSheet);
    // The name among the members of `db` (or the "Name" cells of a sheet's
    // rows after the header) that hashes to `hash`; "" for none.
    static std::string findDbName(const KyJsonContainer& db, uint32_t hash);
    static std::string findSheetName(const KyJsonContainer& sheet, uint32_t hash);

    int8_t difficulty = -1;  // 0 to 2, -1 none
    std::string boatName, driverName, decalName;
    uint8_t decalNumber = 0;
    KyColor colors[3];
    uint16_t points = 0;
    uint8_t votingClosed = 0;
    uint8_t entryCount = 0;              // n; writing sends at most kMaxEntries
    uint32_t entries[kMaxEntries] = {};  // hashes of the admitted peers' ids

private:
    int32_t count() const { return entryCount < kMaxEntries ? entryCount : kMaxEntries; }
};
