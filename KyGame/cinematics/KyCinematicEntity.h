#pragma once
// How a cinematic enters a level or a screen: owns one KyCinematic, loads it
// with the project (through its timeline component) and plays it on script
// command. "Start" plays from "Start Time", the tick phase "Cinematics"
// advances it by the frame step up to its "Total Time"; at the end it
// stops (or, with "Pause On End", holds the last frame) and fires
// "OnEnded" unless skipped. "Fade In" fades the screen in at the start,
// "Fade Out" fades it out "Fade Time" before the end (at once on "Skip")
// and back in at the stop. "One Shot" allows one start per lifetime. The
// cinematic's root transform follows the entity's world matrix. Main thread
// only.
#include "KyScriptEntity.h"

class KyCinematic;
class KyTimelineComponent;

class KyCinematicEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyCinematicEntity();
    ~KyCinematicEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override;
    // A release during playback stops without "OnStop".
    void onPreRelease() override;

    void start();
    void stop(bool notify);
    // One frame: `step` seconds (the previous frame's step).
    void tick(float step);

    KyCinematic* getCinematic() const { return m_cinematic; }
    float getCurrentTime() const { return m_currentTime; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool hasPlayed() const { return m_hasPlayed; }

    float startTime = 0.0f;
    bool fadeIn = false;
    bool fadeOut = false;
    float fadeTime = 0.5f;
    bool pauseOnEnd = false;
    bool oneShot = false;

private:
    KyRetVal onStartPlug(const KyParams& params);
    KyRetVal onStopPlug(const KyParams& params);
    KyRetVal onPausePlug(const KyParams& params);
    KyRetVal onUnpausePlug(const KyParams& params);
    KyRetVal onSkipPlug(const KyParams& params);
    void copyRootTransform();

    KyCinematic* m_cinematic;
    KyTimelineComponent* m_timelineComponent;
    float m_currentTime = 0.0f;
    bool m_playing = false;
    bool m_paused = false;
    bool m_skipRequested = false;
    bool m_fadeOutStarted = false;
    bool m_hasPlayed = false;
    bool m_ticking = false;
};
