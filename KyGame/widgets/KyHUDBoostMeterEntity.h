#pragma once
// The HUD's boost meter: a row of "BarCount" bar pictures for a full level
// of 8, filled bars for the viewport boat's stored boost and potential bars
// for what its stunt in progress would add (the potential follows its
// target at "PotentialRate" units a second), at the flashing alpha of
// "Alpha1"/"Alpha2"/"FlashRate" (their midpoint below full). Bar i is
// "Rect" moved by i x "Offset", textured from "FilledSrcRect" or
// "PotentialSrcRect" moved by i x "SrcOffset", its top edge sheared by
// "Slant"; the whole row is scaled by "Scale" about the first bar's
// anchored corner. With a non-empty "EmptySrcRect" the bars past both
// counts show too, textured from it, so the whole row of slots stays on
// screen with no boost stored. Outputs "OnBoostAdded", "OnBoostActive",
// "OnBoostInactive", "OnBoostOn", "OnBoostFull"; the first tick after a
// boat change only adopts the boat.
//
// The draw builds every vertex on the main thread and queues them with the
// transform, colour and texture in the render command: the render thread
// never reads the entity. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyMatrix.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <cstdint>
#include <vector>

class KyBoatEntity;
class KyParams;
class KyScriptComponent;
class KyTexture;

class KyHUDBoostMeterEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kFullLevel = 8.0f;

    struct Vertex {
        float x, y, z, u, v;
    };
    // What one draw of the meter is made of, as queued.
    struct Frame {
        int32_t filled = 0;
        int32_t potential = 0;
        int32_t empty = 0;  // slots drawn past both counts
        KyColor color{255, 255, 255, 255};
        KyMatrix transform;     // the meter's scale, the 2D stack's top, into clip space
        KyTexture* texture = nullptr;
        std::vector<Vertex> vertices;  // four per bar: top-left, bottom-left, bottom-right, top-right
    };

    KyHUDBoostMeterEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    virtual void onUITick(const KyParams& params);
    virtual void onUIDraw(const KyParams& params);
    void drawLayout(bool selected);

    // Bars for a fraction of the full level: trunc(count x fraction + 0.99)
    // within [0, count].
    static int32_t barsFor(int32_t count, float fraction);
    // The draw for the levels at `alpha`; false when no bar or slot shows.
    bool buildFrame(float level, float potential, float alpha, Frame& out) const;

    void tick(float dt);
    float getPotential() const { return m_potential; }
    float getAlpha(const KyBoatEntity& boat) const;
    KyScriptComponent* getScript() const { return m_script; }

private:
    void queue(const Frame& frame) const;

    KyScriptComponent* m_script;
    int32_t m_barCount = 10;
    KyUIImageProperty m_image;
    KyRect m_rect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_filledSrcRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_potentialSrcRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_emptySrcRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyVector2 m_offset{0.0f, 0.0f};
    KyVector2 m_srcOffset{0.0f, 0.0f};
    float m_alpha1 = 0.5f;
    float m_alpha2 = 1.0f;
    float m_flashRate = 2.0f;
    float m_slant = 0.0f;
    KyVector2 m_scale{1.0f, 1.0f};
    float m_potentialRate = 4.0f;
    KyUIAnchor m_anchor;
    const KyBoatEntity* m_lastBoat = nullptr;  // identity only
    bool m_wasActive = false;
    bool m_wasBoosting = false;
    float m_lastLevel = 0.0f;
    float m_potential = 0.0f;
    int32_t m_viewport = 0;
    Frame m_frame;  // the last drawn, kept for its vertex storage
};
