/*
 * Turns the boat's whole-second game timer into a text and into alert sounds. The tick compares
 * the timer with the value kept from the tick before to find new seconds and entry into the
 * window, while the text reads the boat afresh.
 */
#include "KyHUDCountdownTimerEntity.h"

#include "KyAudioEventNameProperty.h"
#include "KyAudioOneShot.h"
#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyHUDBoat.h"
#include "KyHUDTextElementEntity.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyHUDCountdownTimerEntity::kTypeRecord{"KyHUDCountdownTimerEntity",
                                                          &KyUITextBaseEntity::kTypeRecord};

KyHUDCountdownTimerEntity::KyHUDCountdownTimerEntity() {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Alert Time", m_alertTime));
    p.add(new KyAudioEventNameProperty("Alert SFX", m_alertSound));
    m_script->addOutputPlug("OnAppear", KyParamDecl());
    getEventMap().registerHandler("OnUITick",
                                  [this](const KyParams& params) { onUITick(KyParams::KyAccessor(params).getFloat()); });
}

void KyHUDCountdownTimerEntity::onPostLoad() { m_viewport = KyHUDBoat::findViewport(this); }

void KyHUDCountdownTimerEntity::onUITick(float) {
    const KyBoatEntity* boat = KyHUDBoat::get(m_viewport);
    if (!boat) return;
    const int32_t t = boat->race.gameTimer;
    if (t >= 0 && t <= m_alertTime) {
        if (t != m_lastTimer) playOneShotEvent(m_alertSound.c_str());
        // With an alert time of 5, going from 6 to 5 plays the sound and fires; 5 to 4 only plays
        // it.
        if (m_lastTimer > m_alertTime) m_script->fire("OnAppear");
    }
    // Stored outside the window too, as entry from above is recognised by the last value.
    m_lastTimer = t;
}

const char* KyHUDCountdownTimerEntity::getText() {
    const KyBoatEntity* boat = KyHUDBoat::get(m_viewport);
    const int32_t t = boat ? boat->race.gameTimer : m_alertTime;
    m_text = t >= 0 && t <= m_alertTime ? KyHUDTextElementEntity::formatTime(double(t)) : std::string();
    return m_text.c_str();
}
