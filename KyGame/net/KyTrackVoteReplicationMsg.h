#pragma once
// A track vote (code 23): the voted track choice, 2 bytes.
#include "KyNetGameMsg.h"

class KyTrackVoteReplicationMsg final : public KyNetGameMsg {
public:
    KyTrackVoteReplicationMsg() : KyNetGameMsg(kTrackVote) {}
    int32_t getSize() const override { return 2; }
    void write(uint8_t* out) const override { putU16(out, uint16_t(vote)); }
    void read(const uint8_t* in) override { vote = int16_t(getU16(in)); }

    int16_t vote = 0;
};
