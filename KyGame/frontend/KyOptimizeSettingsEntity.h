#pragma once
// The graphics screen's automatic performance test. "Start" queues every
// graphics level from the higher of 2 and the device's default level down
// to 0, each at "Num Display Scale Steps" display scales from "Max Display
// Scale" to "Min Display Scale", applies the first step and broadcasts
// "OnStartPerfTest" (the front end then plays its test cinematic). After
// "Start Delay" seconds, each step is given "Frames Per Step" frames; a
// frame rate below "Fps Threshold" / "Gfx/FlipInterval" (integer division,
// an interval of 0 or less counting as 1) moves to the next step and fires
// "NextStep"; a rate at or above it, or running out of steps, ends the test
// and fires "Finished", leaving the current step applied. "Abort" and the
// release of the entity end the test without firing anything; every end
// broadcasts "OnStopPerfTest". Nothing is restored and nothing is saved.
// A single scale step uses "Max Display Scale". Each applied step updates
// the level and scale macros of KyGraphicsLevelSettingsEntity. Invisible;
// main thread only.
#include "KyEntity.h"

#include <cstdint>
#include <deque>
#include <functional>

class KyScriptComponent;

class KyOptimizeSettingsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    struct KyPerfTestStep {
        int32_t graphicsLevel;
        float displayScale;
    };
    // The frame rate the test measures; the tick manager's unless replaced.
    using FpsSource = std::function<int32_t()>;

    KyOptimizeSettingsEntity();
    ~KyOptimizeSettingsEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPreRelease() override { stopPerfTest(); }

    void startPerfTest();
    void stopPerfTest();
    void tickPerfTest(float dt);
    void applyNextStep();
    // "Fps Threshold" over the flip interval, the interval at least 1.
    int32_t getThreshold() const;

    void setFpsSource(FpsSource source) { m_fpsSource = std::move(source); }
    bool isRunning() const { return m_running; }
    float getElapsed() const { return m_elapsed; }
    int32_t getFrameCounter() const { return m_frameCounter; }
    const std::deque<KyPerfTestStep>& getSteps() const { return m_steps; }
    KyScriptComponent* getScript() const { return m_script; }

private:
    void buildSteps();

    int32_t m_fpsThreshold = 45;
    int32_t m_framesPerStep = 30;
    float m_minDisplayScale = 0.7f;
    float m_maxDisplayScale = 1.0f;
    int32_t m_numDisplayScaleSteps = 4;
    float m_startDelay = 5.0f;

    bool m_running = false;
    float m_elapsed = 0.0f;
    int32_t m_frameCounter = 0;
    std::deque<KyPerfTestStep> m_steps;
    FpsSource m_fpsSource;
    KyScriptComponent* m_script;
};
