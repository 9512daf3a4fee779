#pragma once
// "Rect": one box of a box-outline actor at the key's time, authoring units.
#include "KyRect.h"
#include "KyTimelineKey.h"

class KyUICinematicBoxRectKey : public KyTimelineKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyUICinematicBoxRectKey(); }
    KyUICinematicBoxRectKey();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyRect rect{0.0f, 0.0f, 0.0f, 0.0f};
};
