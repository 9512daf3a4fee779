/*
 * Gives the KyVector3 property key a type record and a factory; the value itself lives in the
 * KyTimelinePropertyKey base.
 */
#pragma once
// A "Layer Vector3" key: "Value", default (0, 0, 0).
#include "KyTimelinePropertyKey.h"

class KyTimelineVector3PropertyKey : public KyTimelinePropertyKey<KyVector3, KyProperty::kVector3> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineVector3PropertyKey(); }
    KyTimelineVector3PropertyKey() = default;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
