#pragma once
// One bone's transform: translation, rotation quaternion and scale, 48 bytes
// in that order (the layout of the raw frame blobs of clip sources). Baked
// data stores it as a 32-byte key: 3 x f32 translation, 4 x i16 rotation
// (component x 32767), 3 x f32 scale, little-endian.
#include "KyMatrix.h"
#include "KyQuaternion.h"
#include "KyVector3.h"

class KyBinaryDataReader;
class KyBinaryDataWriter;

struct KyAnimationTransform {
    static constexpr int kKeySize = 32;

    KyVector3 translation;
    KyQuaternion rotation;
    KyVector3 scale{1.0f, 1.0f, 1.0f};

    // Reads a 32-byte key; false (transform unchanged) when it does not fit.
    bool read(KyBinaryDataReader& reader);
    // Snaps the transform (translations within 0.001 of 0 become 0, scales
    // within 0.001 of 1 become 1, NaN likewise), then appends its key.
    // Rotation components are clamped to [-1, 1] so the 16-bit value holds.
    void write(KyBinaryDataWriter& writer);
    // Rotation rows scaled by the scale components, translation as row 3.
    KyMatrix toMatrix() const;
};
static_assert(sizeof(KyAnimationTransform) == 48);
