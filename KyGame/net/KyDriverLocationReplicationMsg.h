#pragma once
// Where a driver's boat is (code 16), sent at the driver's replication
// rate: packed position and rotation, velocities, controls, boost flags and
// the sender's network time, 31 bytes.
//
// Packed position (64 bits): x × 256 in bits 42-63 (22-bit two's
// complement), y × 256 in bits 20-41 (22-bit), z × 256 in bits 0-19
// (20-bit); x and y cover [-8192, 8192) m, z [-2048, 2048), steps of
// 1/256 m. Packed rotation (32 bits, world Euler angles in radians): x × 64
// in bits 22-31 (10-bit), y × 128 in bits 11-21, z × 128 in bits 0-10
// (11-bit each); [-8, 8). Values outside lose their high bits; each is
// truncated toward zero first.
#include "KyNetGameMsg.h"
#include "KyVector3.h"

class KyDriverLocationReplicationMsg final : public KyNetGameMsg {
public:
    static constexpr float kControlStep = 0.007874016f;  // 1/127

    KyDriverLocationReplicationMsg() : KyNetGameMsg(kDriverLocation) {}
    int32_t getSize() const override { return 31; }
    void write(uint8_t* out) const override;
    void read(const uint8_t* in) override;

    static uint64_t packPosition(const KyVector3& position);
    static KyVector3 unpackPosition(uint64_t packed);
    static uint32_t packRotation(const KyVector3& rotation);
    static KyVector3 unpackRotation(uint32_t packed);
    // Steering or throttle × 127, half away from zero, as a signed byte.
    static int8_t packControl(float value);

    KyVector3 position;         // m
    KyVector3 rotation;         // rad
    KyVector3 linearVelocity;   // m/s, steps of 1/128
    KyVector3 angularVelocity;  // rad/s, steps of 1/2048
    float steering = 0.0f;      // [-1, 1]
    float throttle = 0.0f;      // [-1, 1]
    bool boosting = false;
    bool boostAvailable = false;  // stored boost above 0
    uint32_t time = 0;            // ms on the sender's network clock
};
