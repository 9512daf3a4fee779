#pragma once
// Plays one sound event in a cinematic. "Start" creates the event from the
// actor's settings (the name below "event:/", a volume in dB applied only
// below 0, distances applied only when not negative), places it at the
// actor and starts it; while the event exists further "Start"s do nothing.
// Every advance moves it with the actor; "KeyOff" releases its sustain
// point; "Stop", the layer's stop and destruction release it, stopping it
// with fade-out first when "Stop When Destroyed" is set.
#include "KyAudioEvent.h"
#include "KyAudioEventSettings.h"
#include "KyCinematicActor.h"

class KyCinematicSfxActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicSfxActor(); }

    KyCinematicSfxActor();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStop() override;
    void onAdvance(float time) override;
    void drawLayout(const Ky3dLayoutDrawParams& params) override;

    const KyAudioEvent& getEvent() const { return m_event; }
    const KyAudioEventSettings& getSettings() const { return m_settings; }

private:
    void start();
    void place();

    KyAudioEventSettings m_settings;
    KyAudioEvent m_event;
};
