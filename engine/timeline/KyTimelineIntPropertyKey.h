/*
 * Gives the property key template its int32_t form, with the type record and create function
 * needed to register it as a key class.
 */
#pragma once
// A "Layer Int" key: "Value", default 0.
#include "KyTimelinePropertyKey.h"

class KyTimelineIntPropertyKey : public KyTimelinePropertyKey<int32_t, KyProperty::kInt> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineIntPropertyKey(); }
    KyTimelineIntPropertyKey() = default;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
