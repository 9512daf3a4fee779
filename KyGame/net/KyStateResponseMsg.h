#pragma once
// The answer to a state request (code 2): where the sender stands in the
// match, 7 bytes.
#include "KyNetGameMsg.h"

class KyStateResponseMsg final : public KyNetGameMsg {
public:
    enum GameState : uint8_t { kWaiting = 0, kLoading = 1, kSynchronizing = 2, kPlaying = 3, kFinished = 4 };
    KyStateResponseMsg() : KyNetGameMsg(kStateResponse) {}
    int32_t getSize() const override { return 7; }
    void write(uint8_t* out) const override;
    void read(const uint8_t* in) override;

    uint8_t inLobby = 0;  // non-zero while the sender is in the waiting room
    uint8_t gameState = kWaiting;
    uint8_t chosenTrack = 0;  // low byte of the track index
    float elapsed = 0.0f;     // s on the sender's race-mode clock
};
