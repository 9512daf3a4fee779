#pragma once
// A driver's stunt starting (code 20): the hash of the stunt's "Name",
// 4 bytes.
#include "KyNetGameMsg.h"

class KyDriverStuntReplicationMsg final : public KyNetGameMsg {
public:
    KyDriverStuntReplicationMsg() : KyNetGameMsg(kDriverStunt) {}
    int32_t getSize() const override { return 4; }
    void write(uint8_t* out) const override { putU32(out, stuntId); }
    void read(const uint8_t* in) override { stuntId = getU32(in); }

    uint32_t stuntId = 0;
};
