#pragma once
// "Box Rect": one box of its box-outline actor, moving between its "Rect"
// keys. It is active from its first key's time to its last one's, both
// included, and only with two keys or more at different times; outside
// that span it is inactive and its actor draws no box for it. "Ease In"
// and "Ease Out" re-time the whole span (both: a cosine S-curve).
#include "KyRect.h"
#include "KyTimelineTrack.h"

class KyUICinematicBoxRectTrack : public KyTimelineTrack {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyUICinematicBoxRectTrack(); }
    KyUICinematicBoxRectTrack();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Inactive, rectangle (0, 0, 0, 0).
    void onStart() override;
    void onAdvance(float time) override;

    bool isActive() const { return m_active; }
    const KyRect& getRect() const { return m_rect; }

    bool easeIn = false;
    bool easeOut = false;

private:
    KyRect m_rect{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_active = false;
};
