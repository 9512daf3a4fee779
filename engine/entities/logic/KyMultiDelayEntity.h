#pragma once
// Passes each "In" on eight times: output k fires, with a copy of the
// params, in the tick whose interval of elapsed time (t, t'] holds
// "Delay k". Outputs due in the same tick fire in the order 1 to 8; an
// entry is dropped once no output is left waiting. Time follows the same
// rules as KyDelayEntity ("Use Real Time", "Sync With UI"). Ticks in
// "Decision" while post-loaded; main thread only.
#include "KyScriptEntity.h"

#include <vector>

class KyMultiDelayEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr int32_t kOutputs = 8;
    // Elapsed time of a new entry: just below zero, so a delay of 0 fires in
    // the first tick whose step is at least single-precision epsilon.
    static constexpr float kStartElapsed = -1.1920929e-7f;

    KyMultiDelayEntity();
    ~KyMultiDelayEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    void tick(float step);
    int32_t getPendingCount() const { return int32_t(m_pending.size()); }

private:
    struct KyEntry {
        float elapsed;  // seconds
        KyParams params;
    };

    KyRetVal onIn(const KyParams& params);
    float frameStep(float step) const;

    float m_delays[kOutputs] = {};
    bool m_useRealTime = false;
    bool m_syncWithUI = false;
    KyScriptPlug* m_outputs[kOutputs] = {};
    std::vector<KyEntry> m_pending;
    bool m_uiTicked = false;
};
