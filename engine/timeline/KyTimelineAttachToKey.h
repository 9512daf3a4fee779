#pragma once
// Attaches the layer, from the key's time on, to the "Target" layer (or its
// "Bone") with a relative offset and rotation.
#include "KyTimelineKey.h"
#include "KyVector3.h"

#include <string>

class KyTimelineAttachToKey : public KyTimelineKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineAttachToKey(); }
    KyTimelineAttachToKey();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    std::string target;
    std::string bone;
    KyVector3 relPosition;
    KyVector3 relRotation;  // radians
};
