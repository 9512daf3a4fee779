#pragma once
// An alpha ramp for script graphs: "StartFadeIn" sends "SetAlpha" values
// rising from 0 to 1 over "Duration" seconds of game time, "StartFadeOut"
// values falling from 1 to 0, one a frame, and "Done" fires in the last
// frame just before the final value. A start while a fade runs is ignored.
// Ticks in "Decision" only while a fade runs. Main thread only.
#include "KyScriptEntity.h"

#include <cstdint>

class KyFadeEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    enum State : int32_t { kIdle = 0, kFadingIn = 1, kFadingOut = 2 };

    KyFadeEntity();
    ~KyFadeEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // A running fade stops without "Done".
    void onPreRelease() override;

    // One frame of a running fade, `step` seconds of game time.
    void tick(float step);
    int32_t getState() const { return m_state; }

    float duration = 1.0f;

private:
    KyRetVal onStartFadeIn(const KyParams& params);
    KyRetVal onStartFadeOut(const KyParams& params);
    void start(State state, float alpha);
    void sendAlpha(float alpha);

    KyScriptPlug* m_setAlpha;
    KyScriptPlug* m_done;
    int32_t m_state = kIdle;
    float m_elapsed = 0.0f;
};
