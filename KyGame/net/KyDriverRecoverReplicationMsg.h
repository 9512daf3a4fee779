#pragma once
// A driver's boat put back on the course (code 17): the position and
// rotation it was recovered to, packed as in the location message, and the
// sender's network time, 16 bytes.
#include "KyNetGameMsg.h"
#include "KyVector3.h"

class KyDriverRecoverReplicationMsg final : public KyNetGameMsg {
public:
    KyDriverRecoverReplicationMsg() : KyNetGameMsg(kDriverRecover) {}
    int32_t getSize() const override { return 16; }
    void write(uint8_t* out) const override;
    void read(const uint8_t* in) override;

    KyVector3 position;  // m
    KyVector3 rotation;  // rad
    uint32_t time = 0;   // ms on the sender's network clock
};
