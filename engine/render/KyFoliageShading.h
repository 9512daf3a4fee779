#pragma once
// The lighting and facing rules that foliage quads, tree leaves and tree
// impostors share: the engine's float-to-byte conversion, light packing for
// baked blobs, the light manager's foliage colours and the horizontal right
// axis towards a viewer.
#include "KyColor.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <cstdint>

struct KyGfxDrawShadowParams;

class KyFoliageShading {
public:
    // Baked light: red, green, blue received in 0..1 and the directional
    // visibility (1 sees the sun).
    struct Light {
        float r = 0.0f, g = 0.0f, b = 0.0f;
        float visibility = 1.0f;
    };

    // value x 255 + 0.5, truncated, with the value clamped to 0..1.
    static uint8_t toByte(float value);
    // The four bytes r, g, b, visibility as one little-endian word.
    static uint32_t pack(const Light& light);
    static Light unpack(uint32_t word);
    static Light fromCalc(const KyVector4& calc) { return {calc.x, calc.y, calc.z, calc.w}; }
    // True for the light that needs no baked data: 0, 0, 0, visibility 255.
    static bool isUnlit(uint32_t packed) { return packed == 0xFF000000u; }

    // The light manager's ambient and directional foliage colours and the
    // way the sun shines; defaults without a light manager.
    static KyColor ambient();
    static KyColor directional();
    static KyVector3 lightDirection();
    // 1, or with `directionalLighting` max(0, -(normal . sun direction)).
    static float facing(bool directionalLighting, const KyVector3& normal);
    // The sum A/255 + D/255 x facing x visibility + baked channel, at most 1,
    // for each of red, green, blue.
    static KyVector3 received(const Light& light, float facing);

    // The viewer's horizontal right direction for a quad at `position` seen
    // from `eye`: (dy, -dx, 0) normalised. An eye straight above (or below)
    // keeps the world X axis, so the quad stays defined.
    static KyVector3 horizontalRight(const KyVector3& position, const KyVector3& eye);
    // The horizontal right axis of a camera looking along `forward`:
    // (F.y, -F.x, 0) normalised; world X when the camera looks straight up
    // or down.
    static KyVector3 cameraRight(const KyVector3& forward);

    // Bit (flag + c) for each cascade c below the pass's count whose culling
    // planes keep the sphere: the shadow renderer hands each cascade its own
    // planes, numbering it by the params' flag.
    static uint32_t cascadeMask(const KyGfxDrawShadowParams& params, const KyVector3& centre, float radius);
};
