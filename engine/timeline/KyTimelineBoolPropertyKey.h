#pragma once
// A "Layer Bool" key: "Value", default false, set when its time is reached.
#include "KyTimelinePropertyKey.h"

class KyTimelineBoolPropertyKey : public KyTimelinePropertyKey<bool, KyProperty::kBool> {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineBoolPropertyKey(); }
    KyTimelineBoolPropertyKey() : KyTimelinePropertyKey(false) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool isInstant() const override { return true; }
};
