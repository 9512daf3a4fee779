#pragma once
// "Animation": plays one clip on its layer's skeleton. Its control joins
// the layer at start ("AddAnimationControl", a pointer parameter) and
// leaves at stop ("RemoveAnimationControl"); any layer answering the two
// events can host the track. The track sets the control's time itself
// (the control's own advance is held with a time factor of 0): nothing
// moves before the first Start key; from a Start key at time k with "Start
// Time" s and "Time Factor" f the clip stands at (t - k + s) x f at
// timeline time t. Its weight follows the Blend keys (1 without any).
#include "KyTimelineTrack.h"

#include <string>
#include <vector>

class KyAnimationControl;
class KyCinematicBlendAnimationKey;

class KyCinematicAnimationTrack : public KyTimelineTrack {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineTrack* create() { return new KyCinematicAnimationTrack(); }

    KyCinematicAnimationTrack();
    ~KyCinematicAnimationTrack() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoad(const KyFastContainer& data) override;
    void onStart() override;
    void onStop() override;
    void onAdvance(float time) override;

    // The weight at time t from the Blend keys (1 without any).
    float blendWeight(float t) const;

    KyAnimationControl* getControl() const { return m_control; }
    bool isPlaying() const { return m_playing; }

    std::string animation;

private:
    void sendToLayer(const char* event);

    KyAnimationControl* m_control = nullptr;  // one reference
    int32_t m_cursor = 0;
    bool m_playing = false;
    float m_timeOffset = 0.0f;
    float m_timeFactor = 1.0f;
    std::vector<const KyCinematicBlendAnimationKey*> m_blendKeys;
};
