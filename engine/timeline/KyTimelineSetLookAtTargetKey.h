#pragma once
// Makes the look-at track aim at the "Target" layer from the key's time on.
#include "KyTimelineKey.h"

#include <string>

class KyTimelineSetLookAtTargetKey : public KyTimelineKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineSetLookAtTargetKey(); }
    KyTimelineSetLookAtTargetKey();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool isInstant() const override { return true; }

    std::string target;
};
