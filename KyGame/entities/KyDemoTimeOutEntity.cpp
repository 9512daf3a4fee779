/*
 * Adds up the time for which the player's boat has held its steering and fires a script output
 * when that reaches the delay. Enable registers tick(), which then runs until onPreRelease().
 */
#include "KyDemoTimeOutEntity.h"

#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyNodeBoatLookup.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"

#include <cmath>

const KyTypeRecord KyDemoTimeOutEntity::kTypeRecord{"KyDemoTimeOutEntity", &KyEntity::kTypeRecord};

KyDemoTimeOutEntity::KyDemoTimeOutEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Delay", m_delay));
    m_script->addInputPlug("Enable", KyParamDecl(), [this](const KyParams&) {
        // A second Enable must not register tick() again, or idle time would run twice as fast.
        if (!m_enabled) {
            m_enabled = true;
            if (KyTickManager* ticks = KyTickManager::instance())
                ticks->registerHandler(this, &KyDemoTimeOutEntity::tick, KyTickPhase::Decision);
        }
        return KyRetVal::none();
    });
    m_script->addOutputPlug("OnTimeOut", KyParamDecl());
}

void KyDemoTimeOutEntity::onPreRelease() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyDemoTimeOutEntity::tick(float dt) {
    if (const KyBoatEntity* boat = KyNodeBoatLookup::playerBoat()) {
        const float s = std::fabs(boat->getSteering());
        // The reference moves only when the threshold is passed, so slow drift adds up: going from
        // 0 through 0.06 to 0.12 resets the timer at the last step.
        if (std::fabs(s - m_lastSteering) > kSteeringThreshold) {
            m_lastSteering = s;
            m_idleTime = 0.0f;
        }
    }
    if (m_idleTime < m_delay) {
        m_idleTime += dt;
        // Fires just on the step that crosses the delay: with a delay of 60, going from 59.99 to
        // 60.01 fires, and the outer test then blocks until steering resets the time.
        if (m_idleTime >= m_delay) m_script->fire("OnTimeOut");
    }
}
