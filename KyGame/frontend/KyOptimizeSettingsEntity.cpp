/*
 * Searches from the best picture downwards for the first graphics level and display scale that run
 * fast enough. Starting fills a queue of steps, registers a tick and applies the front step; the
 * tick then waits, counts frames, compares the frame rate with the threshold and either applies
 * the next step or stops. The running flag pairs each tick registration with one removal and makes
 * repeated starts and stops harmless. The queue holds just the steps not yet applied.
 */
#include "KyOptimizeSettingsEntity.h"

#include "KyBasicProperty.h"
#include "KyConfigManager.h"
#include "KyEventManager.h"
#include "KyGraphicsLevelSettingsEntity.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KySettingsManager.h"
#include "KyTickManager.h"

#include <algorithm>

namespace {
constexpr const char* kDisplayScaleKey = "Composer/DisplayScale";
constexpr const char* kFlipIntervalKey = "Gfx/FlipInterval";

void broadcastPerfTestEvent(const char* name) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast(name, KyParams());
}
}  // namespace

const KyTypeRecord KyOptimizeSettingsEntity::kTypeRecord{"KyOptimizeSettingsEntity", &KyEntity::kTypeRecord};

KyOptimizeSettingsEntity::KyOptimizeSettingsEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Fps Threshold", m_fpsThreshold));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Frames Per Step", m_framesPerStep));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Min Display Scale", m_minDisplayScale));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Max Display Scale", m_maxDisplayScale));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Num Display Scale Steps", m_numDisplayScaleSteps));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Start Delay", m_startDelay));
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Start", KyParamDecl(), [this](const KyParams&) {
        startPerfTest();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Abort", KyParamDecl(), [this](const KyParams&) {
        stopPerfTest();
        return KyRetVal::none();
    });
    m_script->addOutputPlug("Finished", KyParamDecl());
    m_script->addOutputPlug("NextStep", KyParamDecl());
    // The default source reads 0 without a tick manager; setFpsSource can replace it.
    m_fpsSource = [] {
        const KyTickManager* tm = KyTickManager::instance();
        return tm ? tm->getFps() : 0;
    };
}

KyOptimizeSettingsEntity::~KyOptimizeSettingsEntity() {
    // Released without its pre-release hook: only the tick goes.
    if (m_running)
        if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandler(this, KyTickPhase::Decision);
}

// Scales fall evenly within a level before the next lower level begins. With the defaults (1.0 to
// 0.7 in 4 steps) each level gets 1.0, 0.9, 0.8 and 0.7, so starting at level 2 queues 12 steps. A
// step count of 0 or less queues nothing, and the test then finishes on the first tick after the
// delay.
void KyOptimizeSettingsEntity::buildSteps() {
    m_steps.clear();
    const KySettingsManager* settings = KySettingsManager::instance();
    const int32_t first = std::max(int32_t(KySettingsManager::kHigh), settings ? settings->getDefaultGraphicsLevel() : 0);
    const int32_t n = m_numDisplayScaleSteps;
    for (int32_t level = first; level >= 0; --level)
        for (int32_t i = 0; i < n; ++i) {
            // One step has no span to divide: it is the highest scale.
            const float scale = n == 1 ? m_maxDisplayScale
                                       : m_maxDisplayScale + (m_minDisplayScale - m_maxDisplayScale) * float(i) /
                                                                 float(n - 1);
            m_steps.push_back({level, scale});
        }
}

void KyOptimizeSettingsEntity::startPerfTest() {
    if (m_running) return;
    m_running = true;
    m_elapsed = 0.0f;
    m_frameCounter = 0;
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyOptimizeSettingsEntity::tickPerfTest, KyTickPhase::Decision);
    buildSteps();
    applyNextStep();
    broadcastPerfTestEvent("OnStartPerfTest");
}

// Returning early when idle lets Abort and the pre-release hook call this at any time without a
// stray stop event.
void KyOptimizeSettingsEntity::stopPerfTest() {
    if (!m_running) return;
    m_running = false;
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandler(this, KyTickPhase::Decision);
    m_steps.clear();
    const KySettingsManager* settings = KySettingsManager::instance();
    KyConfigManager* config = KyConfigManager::instance();
    const float* scale = config ? config->findFloat(kDisplayScaleKey) : nullptr;
    kyLog("graphics: the performance test ends at %s, display scale %.2f\n",
          settings ? KySettingsManager::getLevelName(settings->getGraphicsLevel()) : "?", scale ? double(*scale) : 1.0);
    broadcastPerfTestEvent("OnStopPerfTest");
}

void KyOptimizeSettingsEntity::applyNextStep() {
    // The new step must not inherit frames counted under the previous one.
    m_frameCounter = 0;
    if (m_steps.empty()) return;
    // Copied, because pop_front destroys the element that front refers to.
    const KyPerfTestStep step = m_steps.front();
    m_steps.pop_front();
    if (KySettingsManager* settings = KySettingsManager::instance()) settings->setGraphicsLevel(step.graphicsLevel);
    if (KyConfigManager* config = KyConfigManager::instance()) config->setFloat(kDisplayScaleKey, step.displayScale);
    KyGraphicsLevelSettingsEntity::publishMacros();
}

int32_t KyOptimizeSettingsEntity::getThreshold() const {
    const KyConfigManager* config = KyConfigManager::instance();
    // A flip interval of 0 (or a missing one) still presents every refresh.
    const int32_t interval = std::max(config ? config->getInt(kFlipIntervalKey) : 1, 1);
    // The default threshold of 45 becomes 22 at an interval of 2, since the division drops the
    // remainder.
    return m_fpsThreshold / interval;
}

void KyOptimizeSettingsEntity::tickPerfTest(float dt) {
    if (!m_running) return;
    // Time runs from the start of the test and is not reset between steps, so the delay is waited
    // out once.
    m_elapsed += dt;
    if (m_elapsed < m_startDelay) return;
    // With the queue empty the last step is already applied and no rate could lead to another, so
    // no frames are counted for it.
    if (m_steps.empty()) {
        stopPerfTest();
        // Fired after stopping, so a script that reacts by starting a new test finds the running
        // flag already cleared.
        m_script->fire("Finished");
        return;
    }
    // With 30 frames per step the rate is read on the 30th counted tick; a value of 1 or less
    // reads it on each tick.
    if (++m_frameCounter < m_framesPerStep) return;
    if (m_fpsSource() < getThreshold()) {
        applyNextStep();
        m_script->fire("NextStep");
    } else {
        stopPerfTest();
        m_script->fire("Finished");
    }
}
