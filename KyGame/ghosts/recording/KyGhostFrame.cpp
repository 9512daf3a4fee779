/*
 * Turns a sampled frame into its stored bytes and turns packed position and rotation words back
 * into floats. write() sends every field except time through a pack function that wraps or clamps
 * its input first, so NaN or an outlying sample cannot spill into a neighbouring field. The order
 * of the writes is the stored layout.
 */
#include "KyGhostFrame.h"

#include <cmath>

namespace {
constexpr float kGhostPi = 3.14159265358979f;
constexpr float kGhostTwoPi = 2.0f * kGhostPi;
constexpr float kGhostStuntScale = 40.425354f;     // 127 / pi
constexpr float kGhostStuntInverse = 0.02473695f;  // pi / 127

// The bias shifts the signed range to start at 0: 1.5 m with bias 2097152 gives 384 + 2097152 =
// 2097536. Clamping comes before the cast because converting a negative or too large double to an
// unsigned integer is undefined.
uint64_t ghostPositionField(float v, double bias, uint64_t maxField) {
    double f = std::isnan(v) ? bias : double(v) * 256.0 + bias;
    if (f < 0.0) f = 0.0;
    if (f > double(maxField)) f = double(maxField);
    return uint64_t(f);
}
}  // namespace

// The cast truncates, so adding half first rounds: 2.5 becomes 3 and -2.5 becomes -3. x must be
// finite and fit an int32_t.
int32_t KyGhostFrame::nearest(float x) { return int32_t(x > 0.0f ? x + 0.5f : x - 0.5f); }

uint64_t KyGhostFrame::packPosition(const KyVector3& p) {
    const uint64_t x = ghostPositionField(p.x, 2097152.0, (1u << 22) - 1);
    const uint64_t y = ghostPositionField(p.y, 2097152.0, (1u << 22) - 1);
    const uint64_t z = ghostPositionField(p.z, 524288.0, (1u << 20) - 1);
    return x << 42 | y << 20 | z;
}

KyVector3 KyGhostFrame::unpackPosition(uint64_t word) {
    const float x = float(uint32_t(word >> 42) & 0x3FFFFFu);
    const float y = float(uint32_t(word >> 20) & 0x3FFFFFu);
    const float z = float(uint32_t(word) & 0xFFFFFu);
    return {x / 256.0f - 8192.0f, y / 256.0f - 8192.0f, z / 256.0f - 2048.0f};
}

uint32_t KyGhostFrame::packAngle(float angle, uint32_t steps) {
    if (!std::isfinite(angle)) angle = 0.0f;
    const float t = angle / kGhostTwoPi + 0.5f;
    const float f = t - std::floor(t);
    // f can round up to exactly 1, and the modulo then turns k = steps into 0. Angle 0 gives f =
    // 0.5 and k = 512 of 1024; pi gives f = 0, the same k as -pi.
    return uint32_t(f * float(steps)) % steps;
}

float KyGhostFrame::unpackAngle(uint32_t k, uint32_t steps) { return float(k) * kGhostTwoPi / float(steps) - kGhostPi; }

uint32_t KyGhostFrame::packRotation(const KyVector3& e) {
    return packAngle(e.x, 1024) << 22 | packAngle(e.y, 2048) << 11 | packAngle(e.z, 2048);
}

KyVector3 KyGhostFrame::unpackRotation(uint32_t word) {
    return {unpackAngle(word >> 22 & 0x3FFu, 1024), unpackAngle(word >> 11 & 0x7FFu, 2048),
            unpackAngle(word & 0x7FFu, 2048)};
}

int8_t KyGhostFrame::packSigned(float v) {
    // The negated test also lets NaN in, which ends as 0 here.
    if (!(v >= -1.0f)) v = std::isnan(v) ? 0.0f : -1.0f;
    if (v > 1.0f) v = 1.0f;
    return int8_t(nearest(v * 127.0f));
}

uint8_t KyGhostFrame::packRatio(float v) {
    if (!(v >= 0.0f)) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    return uint8_t(nearest(v * 255.0f));
}

int8_t KyGhostFrame::packStuntAngle(float a) {
    if (!(a >= -kGhostPi)) a = std::isnan(a) ? 0.0f : -kGhostPi;
    if (a > kGhostPi) a = kGhostPi;
    int32_t v = nearest(a * kGhostStuntScale);
    if (v > 127) v = 127;
    if (v < -127) v = -127;
    return int8_t(v);
}

void KyGhostFrame::write(KyBinaryDataWriter& writer) const {
    writer.writeValue(time);
    writer.writeValue(packPosition(position));
    writer.writeValue(packRotation(rotation));
    // Signed values keep their bits in the cast: full left or right at -1 packs to -127 and is
    // stored as 129.
    const uint8_t bytes[8] = {uint8_t(packSigned(steering)), packRatio(rpmRatio), packRatio(engineLoad),
                              packRatio(engineNozzle), packRatio(submergedRatio), uint8_t(flags & 7u),
                              uint8_t(packStuntAngle(stuntAngles.x)), uint8_t(packStuntAngle(stuntAngles.y))};
    writer.writeData(bytes, 8);
    const uint8_t last = uint8_t(packStuntAngle(stuntAngles.z));
    writer.writeData(&last, 1);
}
