/*
 * Packs the match state at fixed byte offsets, the unaligned float at 3 included; read mirrors
 * write.
 */
#include "KyStateResponseMsg.h"

void KyStateResponseMsg::write(uint8_t* out) const {
    putU8(out, inLobby);
    putU8(out + 1, gameState);
    putU8(out + 2, chosenTrack);
    putF32(out + 3, elapsed);
}

void KyStateResponseMsg::read(const uint8_t* in) {
    inLobby = in[0];
    gameState = in[1];
    chosenTrack = in[2];
    elapsed = getF32(in + 3);
}
