#pragma once
// Fires its note keys as the time passes them: a forward cursor, reset at
// start, so each key fires once per play, a jump forward fires every key
// passed in time order within one advance, and going back fires nothing
// until the next start. Other keys on the track are passed over.
#include "KyTimelineTrack.h"

class KyTimelineNoteTrack : public KyTimelineTrack {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineNoteTrack(); }

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override { m_cursor = 0; }
    void onAdvance(float time) override;

private:
    int32_t m_cursor = 0;
};
