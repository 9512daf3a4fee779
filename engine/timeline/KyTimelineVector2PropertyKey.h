/*
 * Gives the KyVector2 property key a type record and a factory; the value itself lives in the
 * KyTimelinePropertyKey base.
 */
#pragma once
// A "Layer Vector2" key: "Value", default (0, 0).
#include "KyTimelinePropertyKey.h"

class KyTimelineVector2PropertyKey : public KyTimelinePropertyKey<KyVector2, KyProperty::kVector2> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineVector2PropertyKey(); }
    KyTimelineVector2PropertyKey() = default;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
