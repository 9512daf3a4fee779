#pragma once
// The loading bar: a box ("Rect", authoring units) filled in "Color" from
// its left edge to the fraction of the last "OnProgressUpdate" (a float; any
// other first value, or none, reads 0; no clamping). It hears the event as
// a broadcast and draws on "OnUIDraw" at alpha 1; it has no plugs. Main
// thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyRect.h"
#include "KyUIAnchor.h"

class KyProgressBarEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyProgressBarEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The bar's anchored box at `progress`, screen fractions.
    KyRect getBarRect(float progress) const;
    void drawBar(float progress, float alpha);
    // Layout view: the full box's outline when selected, then a half bar.
    void drawLayout(bool selected);

    float getProgress() const { return m_progress; }

private:
    KyRect m_rect{0.0f, 0.0f, 0.0f, 0.0f};
    KyColor m_color{255, 255, 255, 255};
    KyUIAnchor m_anchor;
    float m_progress = 0.0f;
};
