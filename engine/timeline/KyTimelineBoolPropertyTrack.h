#pragma once
// "Layer Bool": sets a bool property to each key's value when the time
// reaches the key (a forward cursor, reset at start); nothing before the
// first key.
#include "KyTimelineBasePropertyTrack.h"

class KyTimelineBoolPropertyTrack : public KyTimelineBasePropertyTrack {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineBoolPropertyTrack(); }

    KyTimelineBoolPropertyTrack();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onAdvance(float time) override;

private:
    int32_t m_cursor = 0;
};
