/*
 * Queues each input as an entry with its own elapsed time and fires eight outputs from it as their
 * delays come due. onIn just appends; tick advances the entries by the step that frameStep
 * chooses, fires what falls into the interval and erases finished entries. Outputs can re-enter
 * onIn during a tick, so the loop works by index and with a fixed entry count.
 */
#include "KyMultiDelayEntity.h"

#include "KyBasicProperty.h"
#include "KyTickManager.h"

#include <new>

const KyTypeRecord KyMultiDelayEntity::kTypeRecord{"KyMultiDelayEntity", &KyEntity::kTypeRecord};

KyEntity* KyMultiDelayEntity::create(const char*) { return new (std::nothrow) KyMultiDelayEntity(); }

KyMultiDelayEntity::KyMultiDelayEntity() : KyScriptEntity(100) {
    static const char* const kNames[kOutputs] = {"Delay 1", "Delay 2", "Delay 3", "Delay 4",
                                                 "Delay 5", "Delay 6", "Delay 7", "Delay 8"};
    for (int32_t k = 0; k < kOutputs; ++k)
        getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>(kNames[k], m_delays[k]));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Use Real Time", m_useRealTime));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Sync With UI", m_syncWithUI));
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KyMultiDelayEntity::onIn);
    for (int32_t k = 0; k < kOutputs; ++k) m_outputs[k] = addOutput(numberName(k + 1));
    // Several UI ticks between two calls of tick set the same flag and so count as one.
    getEventMap().registerHandler("OnUITick", [this](const KyParams&) { m_uiTicked = true; });
}

// An entity destroyed while still post-loaded must not stay in the tick table.
KyMultiDelayEntity::~KyMultiDelayEntity() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyMultiDelayEntity::onPostLoad() {
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyMultiDelayEntity::tick, KyTickPhase::Decision);
}

void KyMultiDelayEntity::onPreRelease() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

KyRetVal KyMultiDelayEntity::onIn(const KyParams& params) {
    // Nothing fires from here, even with a delay of 0: the entry waits for a later tick.
    m_pending.push_back({kStartElapsed, params});
    return KyRetVal::none();
}

float KyMultiDelayEntity::frameStep(float step) const {
    if (m_useRealTime) {
        const KyTickManager* ticks = KyTickManager::instance();
        step = ticks ? ticks->getRealStep() : 0.0f;
    }
    // Applies to both clocks. The time of a tick held back here is dropped, not added to a later
    // step.
    if (m_syncWithUI && !m_uiTicked) step = 0.0f;
    return step;
}

void KyMultiDelayEntity::tick(float step) {
    const float s = frameStep(step);
    // The count is taken before any output fires. Entries added by "In" during the loop land
    // behind it and get their first step in the next tick.
    size_t n = m_pending.size();
    for (size_t i = 0; i < n;) {
        const float t = m_pending[i].elapsed;
        const float t2 = t + s;
        // A fired output may feed back into "In", which may move the list.
        const KyParams params = m_pending[i].params;
        bool waiting = false;
        for (int32_t k = 0; k < kOutputs; ++k) {
            const float d = m_delays[k];
            // Delays at or below t were handled in an earlier tick, so no fired flags are needed.
            // With delay 0.5 and steps of 0.2, t runs through about 0, 0.2 and 0.4; in the third
            // tick 0.5 lies between 0.4 and 0.6, and the output fires. A step of 0 makes t2 equal
            // t, so nothing fires and the entry keeps waiting.
            if (!(d > t)) continue;
            if (d <= t2)
                fire(m_outputs[k], params);
            else
                waiting = true;
        }
        if (waiting) {
            // Indexed afresh because firing may have moved the list's storage.
            m_pending[i].elapsed = t2;
            ++i;
        } else {
            m_pending.erase(m_pending.begin() + long(i));
            // Erasing shifts later entries down by one, so i stays put and n shrinks, which also
            // keeps newly added entries outside the loop.
            --n;
        }
    }
    m_uiTicked = false;
}
