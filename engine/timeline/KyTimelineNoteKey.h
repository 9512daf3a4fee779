#pragma once
// Base of the keys that act once when the timeline passes them: the note
// track calls fire, in time order, once per start.
#include "KyTimelineKey.h"

class KyTimelineNoteKey : public KyTimelineKey {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool isInstant() const override { return true; }
    virtual void fire() = 0;
};
