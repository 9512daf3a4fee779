#pragma once
// The answer to a configuration request (code 8): the sender's vote and
// chosen track, 4 bytes.
#include "KyNetGameMsg.h"

class KyConfigurationResponseMsg final : public KyNetGameMsg {
public:
    KyConfigurationResponseMsg() : KyNetGameMsg(kConfigurationResponse) {}
    int32_t getSize() const override { return 4; }
    void write(uint8_t* out) const override {
        putU16(out, uint16_t(vote));
        putU16(out + 2, uint16_t(chosenTrack));
    }
    void read(const uint8_t* in) override {
        vote = int16_t(getU16(in));
        chosenTrack = int16_t(getU16(in + 2));
    }

    int16_t vote = 0;
    int16_t chosenTrack = 0;
};
