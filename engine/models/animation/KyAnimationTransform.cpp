/*
 * Converts a bone transform to and from its 32-byte key and into a matrix. In the key, translation
 * starts at byte 0, rotation at 12 and scale at 20, and read and write must agree on this.
 */
#include "KyAnimationTransform.h"

#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kSnap = 0.001f;
constexpr float kShortScale = 3.0518509e-5f;  // 1 / 32767

// Puts the low byte first whatever the machine's byte order; the final cast restores the sign.
int16_t readI16(const uint8_t* p) { return int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8); }

int16_t toShort(float c) {
    if (!(c >= -1.0f)) c = c > 1.0f ? 1.0f : -1.0f;  // NaN and below -1 alike
    if (c > 1.0f) c = 1.0f;
    const float v = c * 32767.0f;
    // The cast cuts towards zero, so half a step is added away from zero first: 0.5 becomes
    // 16383.5 and is stored as 16384, -0.5 as -16384.
    return int16_t(v > 0.0f ? v + 0.5f : v - 0.5f);
}
}  // namespace

bool KyAnimationTransform::read(KyBinaryDataReader& reader) {
    uint8_t key[kKeySize];
    if (!reader.readData(key, kKeySize)) return false;
    float f[3];
    std::memcpy(f, key, 12);
    translation.x = f[0];
    translation.y = f[1];
    translation.z = f[2];
    rotation.x = float(readI16(key + 12)) * kShortScale;
    rotation.y = float(readI16(key + 14)) * kShortScale;
    rotation.z = float(readI16(key + 16)) * kShortScale;
    rotation.w = float(readI16(key + 18)) * kShortScale;
    std::memcpy(f, key + 20, 12);
    scale.x = f[0];
    scale.y = f[1];
    scale.z = f[2];
    return true;
}

void KyAnimationTransform::write(KyBinaryDataWriter& writer) {
    for (int i = 0; i < 3; ++i) {
        float& t = translation[i];
        // The negated test also catches NaN. A translation of 0.0004 becomes 0, and a scale of
        // 1.0007 becomes 1 below.
        if (!(std::fabs(t) >= kSnap)) t = 0.0f;
        float& s = scale[i];
        if (!(std::fabs(s - 1.0f) >= kSnap)) s = 1.0f;
    }
    writer.writeValue(translation.x);
    writer.writeValue(translation.y);
    writer.writeValue(translation.z);
    uint8_t r[8];
    const int16_t c[4] = {toShort(rotation.x), toShort(rotation.y), toShort(rotation.z), toShort(rotation.w)};
    for (int i = 0; i < 4; ++i) {
        r[2 * i] = uint8_t(uint16_t(c[i]));
        r[2 * i + 1] = uint8_t(uint16_t(c[i]) >> 8);
    }
    writer.writeData(r, 8);
    writer.writeValue(scale.x);
    writer.writeValue(scale.y);
    writer.writeValue(scale.z);
}

KyMatrix KyAnimationTransform::toMatrix() const {
    KyMatrix m = rotation.toRotationMatrix();
    // Each row takes one scale component, so scale acts along the bone's own axes before the
    // rotation; translation is set afterwards and stays unscaled.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] *= scale[r];
    m.setTranslation(translation);
    return m;
}
