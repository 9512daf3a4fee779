#pragma once
// The 64-bit sort key of the render-command queue: the contract between every
// drawing subsystem on the order of a frame. From the most significant bit:
//
//   63      always 0
//   58..62  full-screen layer (KyGfxSortFullScreenLayer)
//   55..57  viewport 0..7
//   54      reflection layer: 0 the water-reflection pass, 1 normal drawing
//   50..53  viewport layer (KyGfxSortViewportLayer)
//   45..49  translucency type (KyGfxSortTranslucencyType)
//   44      kind: 0 plain command, 1 draw command
//   0..43   plain: sequence number in 0..31
//           draw (front to back): material 33..43, mesh 22..32, depth 0..21
//           translucent (back to front): inverted depth 22..43, material
//           11..21, mesh 0..10
//
// Depth is a fraction, 0 at the near plane; values outside [0, 1] are clamped.
// Material and mesh sort indices keep their low 11 bits, so past 2048 of
// either the grouping of state changes suffers but the order of the other
// fields does not.
#include <cstdint>

enum class KyGfxSortFullScreenLayer : uint32_t {
    Begin, Game, Effects, AR, HUD, UI, Fade, Dialog, MessageBox, Toast,
    WaterDebug, DevConsole, DevStat, DevProfile, DevMenu, End,
};

enum class KyGfxSortViewportLayer : uint32_t {
    Begin, Shadow1, Shadow2, Shadow3, Shadow4, HBAO, Depth, World, HUD, UI, End,
};

enum class KyGfxSortTranslucencyType : uint32_t {
    Begin, Opaque, OneBitAlpha, Foliage, Skybox, TireTrack, BlobShadow,
    ModulateBelowWater, AdditiveBelowWater, WaterColor, HeatHazeGeo, HeatHazeEffect,
    DepthPass, ColorPass, ModulateAboveWater, AdditiveAboveWater, WaterDepth,
    ModulateClipWater, AdditiveClipWater, UiOpaque, UiModulate, UiAdditive, End,
};
constexpr int kKyGfxSortTranslucencyTypeCount = int(KyGfxSortTranslucencyType::End) + 1;

namespace KyGfxSortKey {
constexpr int kFullScreenLayerShift = 58;
constexpr int kViewportShift = 55;
constexpr int kReflectionShift = 54;
constexpr int kViewportLayerShift = 50;
constexpr int kTranslucencyShift = 45;
constexpr int kKindShift = 44;

constexpr uint64_t kFullScreenLayerMask = 0x1Full << kFullScreenLayerShift;
constexpr uint64_t kViewportMask = 0x7ull << kViewportShift;
constexpr uint64_t kReflectionMask = 0x1ull << kReflectionShift;
constexpr uint64_t kViewportLayerMask = 0xFull << kViewportLayerShift;
constexpr uint64_t kTranslucencyMask = 0x1Full << kTranslucencyShift;
constexpr uint64_t kDrawKind = 1ull << kKindShift;
// The fields the key-state setters maintain (bits 50..62).
constexpr uint64_t kKeyStateMask = kFullScreenLayerMask | kViewportMask | kReflectionMask | kViewportLayerMask;

constexpr uint32_t kDepthMax = 4194303;  // 22 bits
constexpr uint32_t kIndexMask = 0x7FF;   // 11 bits

constexpr uint32_t depthBits(float depth) {
    if (!(depth > 0.0f)) return 0;  // also NaN
    if (depth >= 1.0f) return kDepthMax;
    return uint32_t(depth * float(kDepthMax)) & kDepthMax;
}

constexpr uint64_t translucency(uint32_t type) { return (uint64_t(type) << kTranslucencyShift) & kTranslucencyMask; }

constexpr uint64_t plain(uint32_t type, uint64_t keyState, uint32_t sequence) {
    return translucency(type) | (keyState & kKeyStateMask) | sequence;
}

constexpr uint64_t draw(uint32_t type, uint64_t keyState, int material, int mesh, float depth) {
    return translucency(type) | (keyState & kKeyStateMask) | kDrawKind |
           (uint64_t(uint32_t(material) & kIndexMask) << 33) | (uint64_t(uint32_t(mesh) & kIndexMask) << 22) |
           depthBits(depth);
}

constexpr uint64_t translucentDraw(uint32_t type, uint64_t keyState, int material, int mesh, float depth) {
    const float inverted = depth > 1.0f ? 0.0f : (depth < 0.0f ? 1.0f : 1.0f - depth);
    return translucency(type) | (keyState & kKeyStateMask) | kDrawKind | (uint64_t(depthBits(inverted)) << 22) |
           (uint64_t(uint32_t(material) & kIndexMask) << 11) | (uint32_t(mesh) & kIndexMask);
}
}  // namespace KyGfxSortKey
