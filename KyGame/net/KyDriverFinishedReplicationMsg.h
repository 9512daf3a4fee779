#pragma once
// A driver's finish (code 22): total and best time and the did-not-finish
// flag, 9 bytes. Any non-zero flag byte reads as did-not-finish.
#include "KyNetGameMsg.h"

class KyDriverFinishedReplicationMsg final : public KyNetGameMsg {
public:
    KyDriverFinishedReplicationMsg() : KyNetGameMsg(kDriverFinished) {}
    int32_t getSize() const override { return 9; }
    void write(uint8_t* out) const override {
        putF32(out, totalTime);
        putF32(out + 4, bestTime);
        putU8(out + 8, dnf ? 1 : 0);
    }
    void read(const uint8_t* in) override {
        totalTime = getF32(in);
        bestTime = getF32(in + 4);
        dnf = in[8] != 0;
    }

    float totalTime = 0.0f;  // s
    float bestTime = 0.0f;   // s
    bool dnf = false;
};
