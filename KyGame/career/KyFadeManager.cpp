/*
 * Keeps one opacity value for a black overlay, moves it once per tick and draws it over the
 * screen. start() sets the amount and a signed rate, advance() adds them up until an end is
 * passed, and draw() turns the amount into alpha. A rate of 0 doubles as the idle flag while the
 * amount stays where it ended, so a finished fade-out remains black until another fade starts.
 */
#include "KyFadeManager.h"

#include "KyAssetFactory.h"
#include "KyColor.h"
#include "KyDBAsset.h"
#include "KyDrawManager.h"
#include "KyEventManager.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyMatrix.h"
#include "KyParams.h"
#include "KyRect.h"
#include "KyTickManager.h"

#include <cmath>

bool KyFadeManager::init() {
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyFadeManager::tick, KyTickPhase::Final);
    if (KyDrawManager* dm = KyDrawManager::instance()) dm->registerHandler(this, &KyFadeManager::draw);
    KyJsonContainer constants;
    float seconds = m_defaultDuration;
    if (KyAssetFactory::readDatabase("ConstantDB", constants) &&
        constants["UI"]["FadeManagerDefaultDuration"].getValue(seconds) && std::isfinite(seconds))
        m_defaultDuration = seconds;
    return true;
}

void KyFadeManager::release() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    if (KyDrawManager* dm = KyDrawManager::instance()) dm->unregisterHandler(this);
}

void KyFadeManager::start(float duration, float from, float direction) {
    if (duration < 0.0f) duration = m_defaultDuration;
    // Written as a negation so that a duration that is not a number also lands here; dividing by
    // it below would spoil the amount for good.
    if (!(duration > 0.0f)) {
        // At once: the far end, no event.
        m_amount = direction > 0.0f ? 1.0f : 0.0f;
        m_rate = 0.0f;
        return;
    }
    m_amount = from;
    // The sign gives the direction: a fade-in over 2 s starts at 1 with a rate of -0.5.
    m_rate = direction / duration;
}

void KyFadeManager::startFadeIn(float duration) { start(duration, 1.0f, -1.0f); }
void KyFadeManager::startFadeOut(float duration) { start(duration, 0.0f, 1.0f); }

void KyFadeManager::advance(float realStep) {
    if (m_holdFrames > 0) {
        --m_holdFrames;
        return;
    }
    if (m_rate == 0.0f) return;
    m_amount += m_rate * realStep;
    const char* ended = nullptr;
    // The comparison is strict, so an amount of exactly 1 keeps the fade running and the next
    // moving tick ends it.
    if (m_amount > 1.0f) {
        m_amount = 1.0f;
        ended = "OnFadeOutComplete";
    } else if (m_amount < 0.0f) {
        m_amount = 0.0f;
        ended = "OnFadeInComplete";
    }
    if (!ended) return;
    // Cleared before the broadcast, so a fade that a listener starts in its handler is not wiped
    // out afterwards.
    m_rate = 0.0f;
    kyLog("fade: %s\n", ended);
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast(ended, KyParams());
}

void KyFadeManager::tick(float) {
    const KyTickManager* tm = KyTickManager::instance();
    advance(tm ? tm->getRealStep() : 0.0f);
}

bool KyFadeManager::beginScreenOverlay(KyGfxSortFullScreenLayer layer, KyGfxSortViewportLayer drawLayer) {
    KyGfxUtil* util = KyGfxUtil::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    if (!util || !sort) return false;
    sort->setFullScreenLayer(layer);
    sort->setViewport(0);
    sort->setReflectionLayer(0);
    sort->setViewportLayer(KyGfxSortViewportLayer::Begin);
    util->submitSetViewportCommand(KyRect(0, 0, 1, 1), 0);
    sort->setViewportLayer(drawLayer);
    // Screen fractions, y down: 0..1 across the whole frame.
    KyMatrix screen;
    // Maps 0..1 to -1..1 and flips y: the top left (0, 0) goes to (-1, 1), the bottom right (1, 1)
    // to (1, -1).
    screen.m[0][0] = 2.0f;
    screen.m[1][1] = -2.0f;
    screen.m[3][0] = -1.0f;
    screen.m[3][1] = 1.0f;
    util->pushMatrix(screen);
    return true;
}

void KyFadeManager::draw() {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!(m_amount > 0.0f) || !beginScreenOverlay(KyGfxSortFullScreenLayer::Fade, KyGfxSortViewportLayer::UI))
        return;
    // Rounded to the nearest step: an amount of 0.5 is 127.5 and draws with alpha 128.
    const float alpha = std::round(std::fmin(m_amount, 1.0f) * 255.0f);
    util->drawFilledRectangle2d(0.0f, KyColor(0, 0, 0, uint8_t(alpha)), KyRect(0, 0, 1, 1));
    util->popMatrix();
}
