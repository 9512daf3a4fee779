/*
 * Lays the race data out at fixed offsets; read mirrors write, except that write ignores reserved
 * and sends zero.
 */
#include "KySynchronizeResponseMsg.h"

void KySynchronizeResponseMsg::write(uint8_t* out) const {
    putU32(out, raceNumber);
    putU32(out + 4, 0);
    putU32(out + 8, matchSeed);
    putU32(out + 12, raceSeed);
    putU8(out + 16, uint8_t(difficulty));
}

void KySynchronizeResponseMsg::read(const uint8_t* in) {
    raceNumber = getU32(in);
    reserved = getU32(in + 4);
    matchSeed = getU32(in + 8);
    raceSeed = getU32(in + 12);
    difficulty = int8_t(in[16]);
}
