#pragma once
// What a local driver tells the other machines of an online race about its
// boat, besides the location its link sends at its own rate: the moments
// the remote copies must replay. The human driver owns one while it takes
// part in a match (a link is made only then); the layer that carries the
// messages implements it. Main thread.
#include <cstdint>

class KyBoatReplicationLink {
public:
    enum Event : uint8_t {
        kRecovered = 0,     // put back on the course: its new pose
        kRagdollStart = 1,  // the driver fell off
        kBoostStart = 2,    // the boost start succeeded at "Start"
        kStuntStart = 3,    // a stunt or combo follow-up was chosen: its name hash
        kStuntAborted = 4,
        kFinished = 5,      // the race record's times and did-not-finish flag
    };

    virtual ~KyBoatReplicationLink() = default;
    // The id the boat is replicated under, the same on every machine.
    virtual uint32_t getReplicationId() const = 0;
    virtual void send(Event event, uint32_t stuntHash = 0) = 0;
};
