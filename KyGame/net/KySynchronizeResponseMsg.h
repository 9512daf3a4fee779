#pragma once
// The answer to a synchronize request (code 6): the race's number, seeds
// and difficulty, 17 bytes.
#include "KyNetGameMsg.h"

class KySynchronizeResponseMsg final : public KyNetGameMsg {
public:
    KySynchronizeResponseMsg() : KyNetGameMsg(kSynchronizeResponse) {}
    int32_t getSize() const override { return 17; }
    void write(uint8_t* out) const override;
    void read(const uint8_t* in) override;

    uint32_t raceNumber = 0;
    uint32_t reserved = 0;  // sent as 0
    uint32_t matchSeed = 0;
    uint32_t raceSeed = 0;
    int8_t difficulty = 0;
};
