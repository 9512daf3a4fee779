/*
 * Borrows the location message's packing for position and rotation, so changing that packing
 * changes this message too; write() and read() must keep the same offsets.
 */
#include "KyDriverRecoverReplicationMsg.h"

#include "KyDriverLocationReplicationMsg.h"

void KyDriverRecoverReplicationMsg::write(uint8_t* out) const {
    putU64(out, KyDriverLocationReplicationMsg::packPosition(position));
    putU32(out + 8, KyDriverLocationReplicationMsg::packRotation(rotation));
    putU32(out + 12, time);
}

void KyDriverRecoverReplicationMsg::read(const uint8_t* in) {
    position = KyDriverLocationReplicationMsg::unpackPosition(getU64(in));
    rotation = KyDriverLocationReplicationMsg::unpackRotation(getU32(in + 8));
    time = getU32(in + 12);
}
