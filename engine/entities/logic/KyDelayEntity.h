#pragma once
// Passes each "In" on to "Out", with a copy of its params, once "Delay" plus
// "Random Window" times a random draw in [0, 1) has run out. Time is the
// game step handed to the "Decision" phase, or the real frame step with
// "Use Real Time"; with "Sync With UI" it stands still in frames that sent
// no "OnUITick". Every "In" draws once, from the net-game generator with
// "Net Game Sync", so peers that draw alike delay alike. Pending inputs are
// independent and keep the delay computed when they arrived. Ticks while
// post-loaded; main thread only.
#include "KyScriptEntity.h"

#include <vector>

class KyDelayEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyDelayEntity();
    ~KyDelayEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    // One frame, `step` seconds of game time: every entry present at the
    // start is stepped, and those whose remaining time goes below zero fire
    // in arrival order.
    void tick(float step);
    int32_t getPendingCount() const { return int32_t(m_pending.size()); }

private:
    struct KyEntry {
        float remaining;  // seconds
        KyParams params;
    };

    KyRetVal onIn(const KyParams& params);
    float frameStep(float step) const;

    float m_delay = 1.0f;
    float m_window = 0.0f;
    bool m_useRealTime = false;
    bool m_syncWithUI = false;
    bool m_netGameSync = false;
    std::vector<KyEntry> m_pending;
    bool m_uiTicked = false;
};
