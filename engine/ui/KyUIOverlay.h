#pragma once
// Drawing UI over a point of the 3D scene (AR overlays, labels over buoys):
// the viewport being drawn, where a projected point lands in that
// viewport's UI space, the UI matrix to draw under, and the render queue's
// layers such overlays sort in (the full-screen AR layer, the viewport's HUD
// layer: above the scene, below the HUD). Main thread only.
#include "KyMatrix.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cstdint>

class KyUIOverlay {
public:
    // Sets the AR and HUD layers of the queue's key for its lifetime and
    // puts the previous fields back; nothing without a queue.
    class Layers {
    public:
        Layers();
        ~Layers();
        Layers(const Layers&) = delete;
        Layers& operator=(const Layers&) = delete;

    private:
        uint64_t m_saved = 0;
    };

    // From the render queue's current key; 0 without a queue.
    static int32_t currentViewport();
    // Whether the current key is the water-reflection pass's.
    static bool isReflectionPass();
    // A projected point (x, y in 0..1 of the viewport, y down; z the depth
    // fraction) as an offset from the middle of the viewport's UI space
    // (authoring units: X W - W/2, Y H - H/2 with (X, Y) the point mapped
    // through the viewport's screen transform) and the depth (z - 0.5) 200.
    static void place(int32_t viewport, const KyVector3& screen, KyVector2& offset, float& depth);
    // The viewport's UI matrix, first scaled by `scale` about the point
    // `offset` (as place gives it), so a scaled overlay shrinks in place.
    static KyMatrix matrix(int32_t viewport, const KyVector2& offset, float scale);
};
