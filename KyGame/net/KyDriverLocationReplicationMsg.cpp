/*
 * Converts a boat's state between floats and the 31 message bytes. The pack functions scale, drop
 * the fraction or round, and cut to the field width; their counterparts restore the sign and
 * divide by the same scale. write() and read() mirror each other at fixed offsets, so a change to
 * one needs the same change in the other. Neither checks the buffer, which must hold getSize()
 * bytes.
 */
#include "KyDriverLocationReplicationMsg.h"

namespace {
// Bits [0, bits) of v read as two's complement.
int64_t locationSignExtend(uint64_t v, int bits) {
    const uint64_t sign = uint64_t(1) << (bits - 1);
    // Masking here lets callers pass a shifted word with other fields still above the wanted one.
    const uint64_t field = v & ((sign << 1) - 1);
    // With 10 bits, field 0x3FF xor 0x200 is 511, and 511 - 512 = -1; field 1 gives 513 - 512 = 1.
    return int64_t(field ^ sign) - int64_t(sign);
}

// Only the low 16 bits are kept, so scale 128 covers [-256, 256) and scale 2048 covers [-16, 16).
// Beyond that values wrap: 300 at scale 128 is 38400, which reads back as -212.
void locationPutVector16(uint8_t* out, const KyVector3& v, double scale) {
    KyNetGameMsg::putU16(out, uint16_t(uint32_t(KyNetGameMsg::truncInt32(double(v.x) * scale))));
    KyNetGameMsg::putU16(out + 2, uint16_t(uint32_t(KyNetGameMsg::truncInt32(double(v.y) * scale))));
    KyNetGameMsg::putU16(out + 4, uint16_t(uint32_t(KyNetGameMsg::truncInt32(double(v.z) * scale))));
}

KyVector3 locationGetVector16(const uint8_t* in, float scale) {
    return KyVector3(float(int16_t(KyNetGameMsg::getU16(in))) / scale, float(int16_t(KyNetGameMsg::getU16(in + 2))) / scale,
                     float(int16_t(KyNetGameMsg::getU16(in + 4))) / scale);
}
}  // namespace

uint64_t KyDriverLocationReplicationMsg::packPosition(const KyVector3& p) {
    const uint64_t x = uint64_t(truncInt64(double(p.x) * 256.0));
    const uint64_t y = uint64_t(truncInt64(double(p.y) * 256.0));
    const uint64_t z = uint64_t(truncInt64(double(p.z) * 256.0));
    // A negative y or z has its upper bits set and must be masked, or it would overwrite the
    // fields above it. x needs no mask, as the shift pushes its surplus bits off the top.
    return (x << 42) | ((y & 0x3FFFFF) << 20) | (z & 0xFFFFF);
}

KyVector3 KyDriverLocationReplicationMsg::unpackPosition(uint64_t packed) {
    return KyVector3(float(locationSignExtend(packed >> 42, 22)) / 256.0f, float(locationSignExtend(packed >> 20, 22)) / 256.0f,
                     float(locationSignExtend(packed, 20)) / 256.0f);
}

uint32_t KyDriverLocationReplicationMsg::packRotation(const KyVector3& r) {
    const uint32_t x = uint32_t(truncInt32(double(r.x) * 64.0));
    const uint32_t y = uint32_t(truncInt32(double(r.y) * 128.0));
    const uint32_t z = uint32_t(truncInt32(double(r.z) * 128.0));
    // The two shifts move x up by 22 in all, leaving its low 10 bits. A z of -0.5 becomes -64,
    // masked to 1984.
    return (((x << 11) | (y & 0x7FF)) << 11) | (z & 0x7FF);
}

KyVector3 KyDriverLocationReplicationMsg::unpackRotation(uint32_t packed) {
    return KyVector3(float(locationSignExtend(packed >> 22, 10)) / 64.0f, float(locationSignExtend(packed >> 11, 11)) / 128.0f,
                     float(locationSignExtend(packed, 11)) / 128.0f);
}

// The value must lie in [-1, 1], as nothing clamps it: 1.01 rounds to 128 and wraps to -128.
int8_t KyDriverLocationReplicationMsg::packControl(float value) {
    return int8_t(uint8_t(uint32_t(roundInt32(double(value) * 127.0))));
}

void KyDriverLocationReplicationMsg::write(uint8_t* out) const {
    putU64(out, packPosition(position));
    putU32(out + 8, packRotation(rotation));
    locationPutVector16(out + 12, linearVelocity, 128.0);
    locationPutVector16(out + 18, angularVelocity, 2048.0);
    putU8(out + 24, uint8_t(packControl(steering)));
    putU8(out + 25, uint8_t(packControl(throttle)));
    // These bits differ from the ghost frame's flags, where boosting is 4.
    putU8(out + 26, uint8_t((boostAvailable ? 2 : 0) + (boosting ? 1 : 0)));
    putU32(out + 27, time);
}

void KyDriverLocationReplicationMsg::read(const uint8_t* in) {
    position = unpackPosition(getU64(in));
    rotation = unpackRotation(getU32(in + 8));
    linearVelocity = locationGetVector16(in + 12, 128.0f);
    angularVelocity = locationGetVector16(in + 18, 2048.0f);
    steering = float(int8_t(in[24])) * kControlStep;
    throttle = float(int8_t(in[25])) * kControlStep;
    boosting = (in[26] & 1) != 0;
    boostAvailable = (in[26] & 2) != 0;
    time = getU32(in + 27);
}
