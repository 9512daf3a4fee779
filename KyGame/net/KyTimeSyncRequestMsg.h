#pragma once
// A clock sample request (code 11): the requester's network time, 4 bytes.
#include "KyNetGameMsg.h"

class KyTimeSyncRequestMsg final : public KyNetGameMsg {
public:
    KyTimeSyncRequestMsg() : KyNetGameMsg(kTimeSyncRequest) {}
    int32_t getSize() const override { return 4; }
    void write(uint8_t* out) const override { putU32(out, requesterTime); }
    void read(const uint8_t* in) override { requesterTime = getU32(in); }

    uint32_t requesterTime = 0;  // ms
};
