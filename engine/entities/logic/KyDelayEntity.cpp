/*
 * Holds back inputs and releases them after a delay. onIn() draws the delay and queues it with a
 * copy of the params; tick(), registered between post-load and pre-release, counts every entry
 * down and fires those that run out. The queue accepts inputs even while no tick is registered,
 * but then nothing counts down.
 */
#include "KyDelayEntity.h"

#include "KyBasicProperty.h"
#include "KyRand.h"
#include "KyTickManager.h"

#include <new>

const KyTypeRecord KyDelayEntity::kTypeRecord{"KyDelayEntity", &KyEntity::kTypeRecord};

KyEntity* KyDelayEntity::create(const char*) { return new (std::nothrow) KyDelayEntity(); }

KyDelayEntity::KyDelayEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Delay", m_delay));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Random Window", m_window));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Use Real Time", m_useRealTime));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Sync With UI", m_syncWithUI));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Net Game Sync", m_netGameSync));
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KyDelayEntity::onIn);
    addOutput("Out");
    // Only a latch is set here; the next tick() reads it and clears it.
    getEventMap().registerHandler("OnUITick", [this](const KyParams&) { m_uiTicked = true; });
}

// An entity destroyed while still post-loaded must not stay in the tick table.
KyDelayEntity::~KyDelayEntity() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyDelayEntity::onPostLoad() {
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyDelayEntity::tick, KyTickPhase::Decision);
}

void KyDelayEntity::onPreRelease() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

KyRetVal KyDelayEntity::onIn(const KyParams& params) {
    KyRand& rand = m_netGameSync ? KyRand::netGame() : KyRand::global();
    // The draw is made even when the window is 0, so the number of draws depends on the inputs
    // alone and not on the settings.
    const float r = rand.rand();
    // With a delay of 1, a window of 0.5 and a draw of 0.4, the entry waits 1.2 seconds.
    m_pending.push_back({m_delay + m_window * r, params});
    return KyRetVal::none();
}

float KyDelayEntity::frameStep(float step) const {
    if (m_useRealTime) {
        const KyTickManager* ticks = KyTickManager::instance();
        step = ticks ? ticks->getRealStep() : 0.0f;
    }
    // This comes after the choice of clock, so a missing UI tick stops real time as well.
    if (m_syncWithUI && !m_uiTicked) step = 0.0f;
    return step;
}

void KyDelayEntity::tick(float step) {
    const float s = frameStep(step);
    // The size is taken before the loop, so an entry appended by an "Out" handler waits for the
    // next tick and a zero-delay feedback loop cannot run forever within one frame.
    size_t n = m_pending.size();
    for (size_t i = 0; i < n;) {
        m_pending[i].remaining -= s;
        // An entry at exactly 0 still waits, so a zero delay needs a tick with a step above 0.
        if (m_pending[i].remaining >= 0.0f) {
            ++i;
            continue;
        }
        // "Out" may feed back into "In", which appends and may move the list.
        const KyParams params = m_pending[i].params;
        fire("Out", params);
        // Appended entries go to the end, so index i still names the fired entry. After the erase
        // the next entry slides into i, which is why i does not advance.
        m_pending.erase(m_pending.begin() + long(i));
        --n;
    }
    m_uiTicked = false;
}
