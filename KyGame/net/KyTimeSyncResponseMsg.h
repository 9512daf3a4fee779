#pragma once
// A clock sample answer (code 12): the request's time echoed and the
// responder's network time, 8 bytes.
#include "KyNetGameMsg.h"

class KyTimeSyncResponseMsg final : public KyNetGameMsg {
public:
    KyTimeSyncResponseMsg() : KyNetGameMsg(kTimeSyncResponse) {}
    int32_t getSize() const override { return 8; }
    void write(uint8_t* out) const override {
        putU32(out, requesterTime);
        putU32(out + 4, responderTime);
    }
    void read(const uint8_t* in) override {
        requesterTime = getU32(in);
        responderTime = getU32(in + 4);
    }

    uint32_t requesterTime = 0;  // ms
    uint32_t responderTime = 0;  // ms
};
