/*
 * Binds the shared key template to KyRect and the rect property code, adding a type record and a
 * create function.
 */
#pragma once
// A "Layer Rect" key: "Value", default (0, 0, 0, 0).
#include "KyTimelinePropertyKey.h"

class KyTimelineRectPropertyKey : public KyTimelinePropertyKey<KyRect, KyProperty::kRect> {
public:
    // The template between this class and KyTimelineKey declares no record, so the parent recorded
    // is KyTimelineKey.
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineRectPropertyKey(); }
    KyTimelineRectPropertyKey() = default;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
