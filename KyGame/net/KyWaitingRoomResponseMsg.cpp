/*
 * Converts the waiting-room choices to and from a 30-byte head followed by four bytes for each
 * admitted peer. write hashes the three names, and read searches the tables for names with those
 * hashes. The count at byte 29 decides the full length. read takes no size, so its caller must
 * first hold as many bytes as getRequiredSize answers; both clamp the count to the same limit.
 */
#include "KyWaitingRoomResponseMsg.h"

#include "KyGameUtil.h"
#include "KyHash.h"
#include "KyJsonContainer.h"

#include <algorithm>

namespace {
void waitingRoomPutColor(uint8_t* out, const KyColor& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}
KyColor waitingRoomGetColor(const uint8_t* in) { return KyColor(in[0], in[1], in[2], in[3]); }
}  // namespace

void KyWaitingRoomResponseMsg::write(uint8_t* out) const {
    putU8(out, uint8_t(difficulty));
    putU32(out + 1, hashFnv32(boatName.c_str()));
    putU32(out + 5, hashFnv32(driverName.c_str()));
    putU32(out + 9, hashFnv32(decalName.c_str()));
    putU8(out + 13, decalNumber);
    for (int i = 0; i < 3; ++i) waitingRoomPutColor(out + 14 + 4 * i, colors[i]);
    putU16(out + 26, points);
    putU8(out + 28, votingClosed);
    // The clamped count is sent in place of entryCount, so byte 29 agrees with the entries written
    // and with getSize: an entryCount of 12 sends 8 entries in 62 bytes.
    const int32_t n = count();
    putU8(out + 29, uint8_t(n));
    for (int32_t i = 0; i < n; ++i) putU32(out + kFixedSize + 4 * i, entries[i]);
}

int32_t KyWaitingRoomResponseMsg::getRequiredSize(const uint8_t* in, int32_t size) const {
    // Byte 29 can't be read until the whole head is there, so the head's size is the first answer;
    // a count of 3 then raises it to 42.
    if (size < kFixedSize || !in) return kFixedSize;
    return kFixedSize + 4 * std::min<int32_t>(in[29], kMaxEntries);
}

void KyWaitingRoomResponseMsg::read(const uint8_t* in) {
    if (const KyGameUtil* util = KyGameUtil::instance())
        read(in, util->getDatabase("BoatDB"), util->getDatabase("DriverDB"), util->getSheet("Decals"));
    else
        read(in, KyJsonContainer::null, KyJsonContainer::null, KyJsonContainer::null);
}

void KyWaitingRoomResponseMsg::read(const uint8_t* in, const KyJsonContainer& boatDB, const KyJsonContainer& driverDB,
                                    const KyJsonContainer& decalsSheet) {
    difficulty = int8_t(in[0]);
    boatName = findDbName(boatDB, getU32(in + 1));
    driverName = findDbName(driverDB, getU32(in + 5));
    decalName = findSheetName(decalsSheet, getU32(in + 9));
    decalNumber = in[13];
    for (int i = 0; i < 3; ++i) colors[i] = waitingRoomGetColor(in + 14 + 4 * i);
    points = getU16(in + 26);
    votingClosed = in[28];
    entryCount = uint8_t(std::min<int32_t>(in[29], kMaxEntries));
    // Slots past the count are zeroed, so a message object that is read into again keeps no ids
    // from the earlier read.
    for (int32_t i = 0; i < kMaxEntries; ++i) entries[i] = i < entryCount ? getU32(in + kFixedSize + 4 * i) : 0;
}

std::string KyWaitingRoomResponseMsg::findDbName(const KyJsonContainer& db, uint32_t hash) {
    std::string found;
    for (int i = 0; i < db.numMembers(); ++i) {
        const std::string& key = db.getMemberKey(i);
        if (hashFnv32(key.c_str()) == hash) found = key;
    }
    return found;
}

std::string KyWaitingRoomResponseMsg::findSheetName(const KyJsonContainer& sheet, uint32_t hash) {
    const KyJsonContainer& header = sheet[0];
    int column = -1;
    // The column is found by its header text, so the sheet's columns can be reordered; the first
    // one titled "Name" counts.
    for (int c = 0; c < header.size(); ++c)
        if (header[c].getType() == KyJsonContainer::kString && header[c].asString() == "Name") {
            column = c;
            break;
        }
    if (column < 0) return std::string();
    std::string found;
    // Row 0 is the header, so the search starts at 1. Cells that aren't strings are passed over
    // before hashing.
    for (int r = 1; r < sheet.size(); ++r) {
        const KyJsonContainer& cell = sheet[r][column];
        if (cell.getType() == KyJsonContainer::kString && hashFnv32(cell.asCString()) == hash) found = cell.asString();
    }
    return found;
}
