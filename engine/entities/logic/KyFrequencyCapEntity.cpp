/*
 * Lets an input through only when enough time has passed since the last one that got through.
 * now() reads the clock picked by "Timer Type", and onIn() compares it with m_lastTime, the state
 * it shares with "Reset". Inputs that come too early are dropped, not queued.
 */
#include "KyFrequencyCapEntity.h"

#include "KyBasicProperty.h"
#include "KyStaticIntEnumProperty.h"
#include "KySys.h"
#include "KyTickManager.h"

#include <new>

const KyTypeRecord KyFrequencyCapEntity::kTypeRecord{"KyFrequencyCapEntity", &KyEntity::kTypeRecord};

namespace {
// These values are the ones now() tests for; change both together.
const KyStaticIntEnumProperty::Entry kTimerTypes[] = {{"Game Time", 0}, {"Real Time", 1}, {nullptr, 0}};
}

KyEntity* KyFrequencyCapEntity::create(const char*) { return new (std::nothrow) KyFrequencyCapEntity(); }

KyFrequencyCapEntity::KyFrequencyCapEntity() : KyScriptEntity(100) {
    getProperties().add(new KyStaticIntEnumProperty("Timer Type", m_timerType, kTimerTypes));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Min Delay", m_minDelay));
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KyFrequencyCapEntity::onIn);
    addInput("Reset", KyRetVal::kNone, KyParamDecl(), &KyFrequencyCapEntity::onResetInput);
    addOutput("Out");
}

double KyFrequencyCapEntity::now() const {
    if (m_timerType == 0) {
        const KyTickManager* ticks = KyTickManager::instance();
        return ticks ? ticks->getGameTime() : 0.0;
    }
    if (m_timerType == 1) {
        const KySys* sys = KySys::instance();
        return sys ? sys->getTime() : 0.0;
    }
    return 0.0;
}

KyRetVal KyFrequencyCapEntity::onIn(const KyParams& params) {
    const double t = now();
    // A dropped input leaves m_lastTime alone. With a minimum of 2 and a last pass at 10, an input
    // at 11 is dropped and one at 12 passes.
    if (t >= m_lastTime + double(m_minDelay)) {
        // Stored before firing, so with a positive delay an "Out" that leads back to "In" is held
        // off instead of recursing.
        m_lastTime = t;
        fire("Out", params);
    }
    return KyRetVal::none();
}

KyRetVal KyFrequencyCapEntity::onResetInput(const KyParams&) {
    // The next input then passes if the clock reads at least the minimum delay.
    m_lastTime = 0.0;
    return KyRetVal::none();
}
