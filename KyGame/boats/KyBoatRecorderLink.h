#pragma once
// What a boat's driver tells a running recording of its boat: the discrete
// things it does (ragdoll falls, stunts), stamped by the recording with its
// own clock. The boat holds one while it is being recorded
// (KyBoatEntity::recorder); the recorder sets and clears it. Main thread.
#include <cstdint>

class KyBoatRecorderLink {
public:
    enum EventCode : uint8_t {
        kRagdollStart = 0,  // payload: launch linear and angular velocity, 4 floats each
        kRagdollEnd = 1,
        kStuntStart = 2,    // payload: the stunt's name hash
        kStuntChain = 3,    // payload: the follow-up stunt's name hash
        kStuntEnd = 4,
    };

    virtual ~KyBoatRecorderLink() = default;
    virtual void recordRagdollStart(const float linear[4], const float angular[4]) = 0;
    virtual void recordRagdollEnd() = 0;
    virtual void recordStuntStart(uint32_t stuntHash) = 0;
    virtual void recordStuntChain(uint32_t stuntHash) = 0;
    virtual void recordStuntEnd() = 0;
};
