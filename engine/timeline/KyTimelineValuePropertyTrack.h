#pragma once
// A property track that interpolates between its keys: before the first key
// it holds the first value with "Pre Sustain", after the last the last with
// "Post Sustain" (otherwise it writes nothing there), in between it
// interpolates the pair around the (optionally eased) time.
#include "KyTimelineBasePropertyTrack.h"

class KyTimelineValuePropertyTrack : public KyTimelineBasePropertyTrack {
public:
    static const KyTypeRecord kTypeRecord;

    explicit KyTimelineValuePropertyTrack(int32_t typeCode);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onAdvance(float time) override;

    // Write a value between keys a and b (u in [0, 1]) or a key's value into
    // the bound property, in the property's stored form.
    virtual void interpolate(const KyTimelineKey& a, const KyTimelineKey& b, float u) = 0;
    virtual void setFromKey(const KyTimelineKey& key) = 0;

    bool easeIn = false;
    bool easeOut = false;
    bool preSustain = true;
    bool postSustain = true;
};
