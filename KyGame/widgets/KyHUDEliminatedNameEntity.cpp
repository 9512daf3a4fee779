/*
 * Keeps one notice text and a countdown that decides whether and how strongly it shows. An
 * elimination event refills both, the HUD tick runs the countdown down, and drawing scales the
 * alpha by a fade worked out from the time left.
 */
#include "KyHUDEliminatedNameEntity.h"

#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStringDB.h"
#include "KyStringUtil.h"

namespace {
std::string eliminatedString() {
    KyStringDB* strings = KyStringDB::instance();
    // Without a string table the key itself is shown, marked with "@".
    return strings ? strings->getString("Driver_Eliminated") : std::string("@Driver_Eliminated");
}
}  // namespace

const KyTypeRecord KyHUDEliminatedNameEntity::kTypeRecord{"KyHUDEliminatedNameEntity",
                                                          &KyUITextBaseEntity::kTypeRecord};

KyHUDEliminatedNameEntity::KyHUDEliminatedNameEntity() {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    KyProperties& p = getProperties();
    p.add(new Float("Duration", m_duration));
    p.add(new Float("Fade Time", m_fadeTime));
    m_script->addOutputPlug("OnDriverEliminated", KyParamDecl());
    getEventMap().registerHandler("OnUITick",
                                  [this](const KyParams& params) { m_timeLeft -= KyParams::KyAccessor(params).getFloat(); });
    getEventMap().registerHandler("OnDriverWasEliminated",
                                  [this](const KyParams& params) { onEliminated(KyParams::KyAccessor(params).getEntity()); });
}

void KyHUDEliminatedNameEntity::onEliminated(const KyEntity* entity) {
    // The type check has to precede the static_cast below.
    if (!entity || !entity->isA<KyBoatEntity>()) return;
    m_timeLeft = m_duration;
    // Fetched anew for each notice, because the replacement uses up the placeholder.
    m_text = eliminatedString();
    KyStringUtil::replace(m_text, "[[DRIVER_NAME]]", static_cast<const KyBoatEntity*>(entity)->displayName);
    m_script->fire("OnDriverEliminated");
}

// Multiplies a fade-in and a fade-out ramp. With duration 3 and fade time 0.5, 0.25 s after the
// start gives 0.5, and 0.1 s before the end gives 0.2.
float KyHUDEliminatedNameEntity::getFade() const {
    if (m_timeLeft <= 0.0f) return 0.0f;
    float fade = 1.0f;
    const float elapsed = m_duration - m_timeLeft;
    if (m_fadeTime > 0.0f) {
        if (elapsed < m_fadeTime) fade *= elapsed / m_fadeTime;
        if (m_timeLeft < m_fadeTime) fade *= m_timeLeft / m_fadeTime;
    }
    return fade;
}

void KyHUDEliminatedNameEntity::drawText(const char* text, float alpha) {
    if (m_timeLeft <= 0.0f) return;
    KyUITextBaseEntity::drawText(text, alpha * getFade());
}

void KyHUDEliminatedNameEntity::drawLayout(bool selected) {
    m_text = eliminatedString();
    // Half the duration puts the preview mid-notice, past the fade-in with the default times.
    m_timeLeft = m_duration * 0.5f;
    KyUITextBaseEntity::drawLayout(selected);
}
