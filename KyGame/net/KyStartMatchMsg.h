#pragma once
// The start of the race (code 13): the start time on the sender's network
// clock, 4 bytes.
#include "KyNetGameMsg.h"

class KyStartMatchMsg final : public KyNetGameMsg {
public:
    KyStartMatchMsg() : KyNetGameMsg(kStartMatch) {}
    int32_t getSize() const override { return 4; }
    void write(uint8_t* out) const override { putU32(out, startTime); }
    void read(const uint8_t* in) override { startTime = getU32(in); }

    uint32_t startTime = 0;  // ms
};
