#pragma once
// A localised text that rises at "Scroll Speed" authoring pixels a second,
// like a ticker or a short roll of credits, moved by the vertical text
// offset (clipped by "Clip" as any text). It advances on the tick manager's
// real frame step, so pause and slow motion do not change its speed, and
// fires "OnReachedEnd" once it has risen by its own measured height; it
// then stays until "ResetScroll". Plugs "StartScroll", "StopScroll",
// "ResetScroll" (offset 0, not ended; scrolling unchanged); output
// "OnReachedEnd". "SetStringID" keeps the offset.
#include "KyUITextEntity.h"

class KyParams;

class KyUIScrollingTextEntity : public KyUITextEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUIScrollingTextEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onUITick(const KyParams& params);

    bool isScrolling() const { return m_scrolling; }
    bool hasReachedEnd() const { return m_reachedEnd; }

private:
    bool m_scrollAtStart = true;
    float m_scrollSpeed = 20.0f;
    bool m_scrolling = false;
    bool m_reachedEnd = false;
};
