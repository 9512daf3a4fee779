/*
 * Shows a counter that climbs with the boost a running stunt has earned, with a sound for each new
 * count, and fades it out after the stunt. tick moves m_potential towards the driver's stunt boost
 * and drives the state from hidden to counting; onStuntFinished switches to fading, and tick hides
 * it again when the fade is over. Drawing only reads the state, the shown count and the two
 * timers.
 */
#include "KyHUDBoostChainEntity.h"

#include "KyAlEventInstance.h"
#include "KyBasicProperty.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyFontDB.h"
#include "KyFontDrawParams.h"
#include "KyFontEnumProperty.h"
#include "KyFontText.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyHUDBoat.h"
#include "KyParams.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// 0 up to `start`, 1 from start + duration, linear between.
float chainRamp(float timer, float start, float duration) {
    // Testing the start first turns a duration of 0 into a step just after it, and the next test
    // keeps the division from ever seeing 0.
    if (timer <= start) return 0.0f;
    if (duration <= 0.0f || timer >= start + duration) return 1.0f;
    return (timer - start) / duration;
}

// Rounded half away from zero.
int32_t chainNearest(float x) { return int32_t(std::lround(x)); }
}  // namespace

const KyTypeRecord KyHUDBoostChainEntity::kTypeRecord{"KyHUDBoostChainEntity", &KyEntity::kTypeRecord};

KyHUDBoostChainEntity::KyHUDBoostChainEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    KyProperties& p = getProperties();
    m_anchor.addProperties(p);
    p.add(new KyFontEnumProperty("Font", m_font));
    p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Text Pos", m_textPos));
    p.add(new Float("Fade Start Time", m_fadeStartTime));
    p.add(new Float("Fade Duration", m_fadeDuration));
    p.add(new Float("Scale Start Time", m_scaleStartTime));
    p.add(new Float("Scale Duration", m_scaleDuration));
    p.add(new Float("Start Scale", m_startScale));
    p.add(new Float("End Scale", m_endScale));
    p.add(new Float("Alpha", m_layoutAlpha));
    p.add(new Float("PotentialRate", m_potentialRate));
    // Makes a release cut off a playing sound, which releaseSounds(false) relies on when a stunt
    // fails.
    for (KyAudioEvent& sound : m_sounds) sound.setStopOnRelease(true);
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { tick(KyParams::KyAccessor(params).getFloat()); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(); });
    getEventMap().registerHandler("OnStuntFinished", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // The entity is read before the flag, in the order the event carries them.
        const KyEntity* boat = in.getEntity();
        onStuntFinished(boat, in.getBool());
    });
}

void KyHUDBoostChainEntity::onPostLoad() { m_viewport = KyHUDBoat::findViewport(this); }

void KyHUDBoostChainEntity::tick(float dt) {
    const KyBoatEntity* boat = KyHUDBoat::get(m_viewport);
    // The boat must be the same as in the previous tick. On a change, the first tick only hides
    // the counter and clears the count, so no progress carries over to another boat.
    if (boat && boat == m_lastBoat) {
        KyBoatDriver* driver = boat->getDriver();
        if (driver && driver->isStuntRunning()) {
            const float b = driver->getStuntBoost();
            if (m_potential < b) {
                // The count climbs at "PotentialRate" per second and never passes the earned
                // boost.
                const float next = std::min(m_potential + dt * m_potentialRate, b);
                // The shown number changes when the rounded value does: going from 1.4 to 1.6
                // plays sound index 1, "Gameplay/boost_x2", and shows 2. Counts beyond the sound
                // table still show, without a sound.
                if (chainNearest(next) > chainNearest(m_potential)) {
                    const int32_t shown = chainNearest(m_potential);
                    if (shown >= 0 && shown < kSoundCount) {
                        char name[32];
                        std::snprintf(name, sizeof name, "Gameplay/boost_x%d", int(shown + 1));
                        if (m_sounds[shown].create(name))
                            if (KyAlEventInstance* instance = m_sounds[shown].getInstance()) instance->start();
                    }
                    // Each new count restarts both timers, so a counter that was fading returns
                    // and its scaling plays again.
                    m_state = kCounting;
                    m_fadeTimer = 0.0f;
                    m_scaleTimer = 0.0f;
                    m_shownCount = chainNearest(next);
                }
                const int32_t ceilNext = int32_t(std::ceil(next));
                // Effects start only on reaching an odd whole step: 1, 3 and 5 give levels 1, 2
                // and 3.
                if (ceilNext > int32_t(std::ceil(m_potential)) && ceilNext % 2 == 1)
                    driver->startStuntEffects("Stunt", (ceilNext + 1) / 2);
                m_potential = next;
            }
        } else {
            // Only the climb is reset here; the state is kept so that a finished stunt's counter
            // can go on fading.
            m_potential = 0.0f;
        }
    } else {
        m_state = kHidden;
        m_potential = 0.0f;
    }
    m_lastBoat = boat;
    // The fade timer runs only in this state, while the scale timer below advances in every state.
    if (m_state == kFading) {
        m_fadeTimer += dt;
        if (m_fadeTimer > m_fadeStartTime + m_fadeDuration) m_state = kHidden;
    }
    m_scaleTimer += dt;
    // Gives back sounds that have played out, while those still playing are kept.
    releaseSounds(true);
}

void KyHUDBoostChainEntity::releaseSounds(bool onlyFinished) {
    for (KyAudioEvent& sound : m_sounds) {
        const KyAlEventInstance* instance = sound.getInstance();
        if (!onlyFinished || !instance || instance->getPlaybackState() == KyAudioPlaybackState::Stopped) sound.release();
    }
}

void KyHUDBoostChainEntity::onStuntFinished(const KyEntity* boat, bool success) {
    // Stunts of other boats are ignored. After a success the sounds may play to their end; after a
    // failure they are cut off at once.
    if (!boat || boat != m_lastBoat) return;
    m_state = kFading;
    if (!success) releaseSounds(false);
}

float KyHUDBoostChainEntity::getFadeAlpha() const {
    return 1.0f - chainRamp(m_fadeTimer, m_fadeStartTime, m_fadeDuration);
}

float KyHUDBoostChainEntity::getScale() const {
    // With a start scale of 2 and an end scale of 1, the text has scale 1.5 halfway through the
    // duration.
    return m_startScale + (m_endScale - m_startScale) * chainRamp(m_scaleTimer, m_scaleStartTime, m_scaleDuration);
}

void KyHUDBoostChainEntity::drawCount(int32_t count, float alpha, float scale) {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (!util || !fonts) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
    const KyFont* font = entry.getFont();
    if (!font) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyRect point = p.toNormalized(KyRect(m_textPos.x, m_textPos.y, 0.0f, 0.0f));
    KyVector2 at;
    m_anchor.applyToPoint(KyVector2(point.x, point.y), at);
    // The parameters are copied so that scaling the size leaves the font database's entry
    // unchanged.
    KyFontDrawParams params = entry.params;
    params.size *= scale;
    char text[16];
    std::snprintf(text, sizeof text, "%dx", int(count));
    util->getFontDraw().drawString(p.depth, font, text, params, KyRect(at.x, at.y, 0.0f, 0.0f),
                                   KyFontText::kAlignCenter | KyFontText::kAlignMiddle, alpha, KyVector2(0.0f, 0.0f),
                                   int(KyGfxSortTranslucencyType::UiModulate));
}

void KyHUDBoostChainEntity::draw() {
    if (m_state == kHidden) return;
    drawCount(m_shownCount, getFadeAlpha(), getScale());
}

// Previews a fixed "2x" whatever the state, with the "Alpha" property in place of the fade.
void KyHUDBoostChainEntity::drawLayout(bool) { drawCount(2, m_layoutAlpha, m_startScale); }
