#pragma once
// One glow sprite at a light: a camera-facing additive quad that fades with
// distance, with the angle between the light's axis (its matrix's Y row) and
// the eye, and when something blocks the line of sight. Its owner calls
// draw from a draw handler and testVisibility once a frame from its tick.
// Occlusion is decided one frame late by a ray from each viewport's eye
// through the physics world (the "KyCorona.isOccluded" hook), or left to
// the depth buffer when "cheap". Main thread, except the sprite callback.
#include "KyColor.h"
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>
#include <string>

class KyGfxSortMaterial;
class KyProperties;
struct KyGfxDrawParams;

class KyCorona {
public:
    static constexpr int kMaxViewports = 8;

    KyCorona() = default;
    ~KyCorona();
    KyCorona(const KyCorona&) = delete;
    KyCorona& operator=(const KyCorona&) = delete;

    // Appends the corona's editable fields to an owner's list: "Cheap",
    // "Draw Distance", "Fade Distance", "Query Radius", "Cone Angle",
    // "Penumbra Angle", "Enable Back Light", the owner's "Texture Name",
    // "Texture Size Screen Space", "Texture Size", "Texture Color",
    // "Rotation Offset" and "Rotation Amount" (angles in degrees in data).
    void addProperties(KyProperties& properties, std::string& textureName);
    // The basic textured 3D material, additive, with the texture of that
    // name as "tex0" (the bare material for an empty name); the corona owns
    // it and drops it when loaded again or destroyed.
    KyGfxSortMaterial* loadTexture(const std::string& textureName);
    // A basic textured 3D material of blend `variant` (1 modulate, 2
    // additive) with `textureName` as "tex0"; the caller owns one reference
    // and hands it back with releaseSpriteMaterial. Null without the basic
    // shaders or the queue.
    static KyGfxSortMaterial* createSpriteMaterial(int variant, const std::string& textureName);
    // Drops the reference and clears the pointer; the queue keeps the
    // material until no queued frame names it. Null is ignored.
    static void releaseSpriteMaterial(KyGfxSortMaterial*& material);
    // Queues the sprite for the queue's current viewport.
    void draw(const KyMatrix& world, const KyGfxDrawParams& params);
    // Every viewport: visible when drawn there since the last test and, unless
    // cheap, the ray from its eye stops short of nothing.
    void testVisibility(const KyVector3& position);

    // The colour's alpha after the cone and distance fades for a light at
    // `position` with `axis`, seen from `eye`; 0 = not drawn.
    uint8_t fadedAlpha(const KyVector3& position, const KyVector3& axis, const KyVector3& eye) const;
    uint8_t coneAlpha(const KyVector3& position, const KyVector3& axis, const KyVector3& eye) const;
    uint8_t distanceFade(uint8_t alpha, float distance) const;

    // Queues one camera-facing sprite of world size `size` at `position`,
    // turned about the view axis by (0.5 - screen x) x amount + offset.
    static bool submitSprite(uint32_t translucencyType, KyGfxSortMaterial* material, const KyVector3& position,
                             const KyColor& color, float size, float rotationOffset, float rotationAmount);

    float getVisibility(int viewport) const { return m_visibility[viewport & 7]; }
    bool wasDrawn(int viewport) const { return m_drawn[viewport & 7]; }
    KyGfxSortMaterial* getMaterial() const { return m_material; }

    // True when something blocks the segment for bodies sharing a bit of
    // the occluder mask; the physics world answers it.
    inline static KyHook<bool(const KyVector3& from, const KyVector3& to, uint32_t occluderMask)> isOccluded{
        "KyCorona.isOccluded"};

    bool cheap = false;
    float drawDistance = 3.4028235e38f;
    float fadeDistance = 0.0f;
    float queryRadius = 1.0f;
    float coneAngle = 6.2831855f;
    float penumbraAngle = 0.0f;
    bool backLight = false;
    KyColor color{255, 255, 255, 255};
    bool screenSpaceSize = false;
    float size = 10.0f;
    float rotationOffset = 0.0f;
    float rotationAmount = 3.1415927f;
    uint32_t occluderMask = 0xFFFFFFFFu;

private:
    KyGfxSortMaterial* m_material = nullptr;  // one reference
    bool m_drawn[kMaxViewports] = {};
    float m_visibility[kMaxViewports] = {};
};
