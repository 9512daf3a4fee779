#pragma once
// The driver of a boat that a cinematic plays ("DriverType" "Cinematic"):
// it writes no controls (the cinematic holds the boat) and replaces the
// race machine with two states, "Drive" (the neutral driving pose) and
// "PlayAnim", which plays the queued clips one after another over it. A
// clip's weight rises over its blend-in time and falls over the last
// blend-out seconds; a duration of 0 or less plays the clip's own length
// once, a longer one loops it for that long. Each request ends once its
// duration has passed (also for a clip that did not load, which ends at
// once), so the queue always moves on. Main thread only.
#include "KyDriverEntity.h"

#include <deque>
#include <string>

class KyCinematicDriver : public KyDriverEntity {
public:
    static const KyTypeRecord kTypeRecord;

    struct Request {
        std::string name;
        float duration = 0.0f;
        float blendIn = 0.0f;
        float blendOut = 0.0f;
    };

    explicit KyCinematicDriver(KyBoatEntity& boat);
    ~KyCinematicDriver() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool isCinematic() const override { return true; }
    void tick(float dt) override;

    void queueAnimation(const std::string& name, float duration, float blendIn, float blendOut);
    const std::deque<Request>& getQueue() const { return m_queue; }
    // The request being played (empty name while in "Drive") and its clip.
    const Request& getPlaying() const { return m_playing; }
    KyAnimationControl* getPlayingControl() const { return m_control; }
    // The blend weight of the playing clip: blend in, then out before the
    // end; t is the time in the state.
    static float blendWeight(float t, float duration, float blendIn, float blendOut);

protected:
    void buildFsm() override;

private:
    void onPlayAnimEnter();
    void onPlayAnimTick(float dt);
    void onPlayAnimExit();

    std::deque<Request> m_queue;
    Request m_playing;
    KyAnimationControl* m_control = nullptr;  // one reference, also on the skeleton
};
