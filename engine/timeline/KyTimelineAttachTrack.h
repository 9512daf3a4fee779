#pragma once
// Holds its layer rigidly to another transform layer (or one of its bones)
// from each attach key's time on; a key applies once, when the time first
// reaches it, and lasts until the next key or start. Writes position and
// rotation, not the velocities.
#include "KyMatrix.h"
#include "KyTimelineTrack.h"

#include <string>

class KyTimelineAttachTrack : public KyTimelineTrack {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyTimelineAttachTrack(); }

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onAdvance(float time) override;

private:
    std::string m_target;
    KyMatrix m_relative;
    int32_t m_bone = -1;
    int32_t m_cursor = 0;
};
