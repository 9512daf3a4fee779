#pragma once
// One sampled instant of a recorded run, as decoded, plus the values a
// player derives from its neighbours (segment and key, velocity, transform
// time, in-water envelope). The stored frame is 25 bytes: time, a 64-bit
// position word (1/256 m), a 32-bit rotation word, steering, four ratios
// in one byte each, flags and three stunt angles.
#include "KyBinaryDataWriter.h"
#include "KyVector3.h"

#include <cstdint>

struct KyGhostFrame {
    static constexpr int32_t kSizeV1 = 22;
    static constexpr int32_t kSizeV2 = 25;
    enum Flags : uint8_t { kGhosted = 1, kBoostAvailable = 2, kBoosting = 4 };

    KyVector3 position;
    KyVector3 rotation;
    KyVector3 stuntAngles;
    float time = 0.0f;
    float steering = 0.0f;
    float rpmRatio = 0.0f;
    float engineLoad = 0.0f;
    float engineNozzle = 0.0f;
    float submergedRatio = 0.0f;
    uint8_t flags = 0;

    // Derived by the player.
    int32_t segment = 0;
    int32_t key = 0;
    KyVector3 velocity;
    float transformTime = 0.0f;
    float inWater = 0.0f;

    // Appends the frame in the current (25-byte) layout.
    void write(KyBinaryDataWriter& writer) const;

    // Rounded half away from zero.
    static int32_t nearest(float x);
    // x and y cover [-8192, 8192) m and z [-2048, 2048) m; values outside
    // (and NaN, as 0) are clamped to the nearest storable position.
    static uint64_t packPosition(const KyVector3& p);
    static KyVector3 unpackPosition(uint64_t word);
    // Every angle is stored wrapped: k = trunc(frac(a / 2pi + 0.5) * N) mod N
    // with N = 1024 for x and 2048 for y and z.
    static uint32_t packRotation(const KyVector3& euler);
    static KyVector3 unpackRotation(uint32_t word);
    static uint32_t packAngle(float angle, uint32_t steps);
    static float unpackAngle(uint32_t k, uint32_t steps);
    // [-1, 1] to -127..127 and [0, 1] to 0..255, clamped first.
    static int8_t packSigned(float v);
    static uint8_t packRatio(float v);
    // [-pi, pi] to -127..127.
    static int8_t packStuntAngle(float a);
};
