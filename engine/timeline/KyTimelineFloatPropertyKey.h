/*
 * Binds the shared property key template to float, adding a type record and a create function of
 * the form the key registry takes.
 */
#pragma once
// A "Layer Float" key: "Value", default 0.
#include "KyTimelinePropertyKey.h"

class KyTimelineFloatPropertyKey : public KyTimelinePropertyKey<float, KyProperty::kFloat> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineFloatPropertyKey(); }
    KyTimelineFloatPropertyKey() = default;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
