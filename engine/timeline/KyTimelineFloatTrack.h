#pragma once
// A plain number and its rate of change per second from float keys, for a
// derived track to read after this advance. A forward cursor, reset at
// start: before the first key the value is the first key's, after the last
// the last key's (the rate kept as it was). Not registered.
#include "KyTimelineTrack.h"

class KyTimelineFloatTrack : public KyTimelineTrack {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onAdvance(float time) override;

    float getValue() const { return m_value; }
    float getRate() const { return m_rate; }

private:
    float m_value = 0.0f;
    float m_rate = 0.0f;
    int32_t m_cursor = 0;
};
