#include "KyFadeManager.h"

#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyDrawManager.h"
#include "KyGfxUtil.h"
#include "KyMatrix.h"
#include "KyTickManager.h"

#include <algorithm>

bool KyFadeManager::init() {
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        if (factory->doesAssetExist<KyDBAsset>("ConstantDB")) {
            if (KyDBAsset* db = factory->createAsset<KyDBAsset>("ConstantDB")) {
                float seconds = m_defaultDuration;
                if (db->getData()["UI"]["FadeManagerDefaultDuration"].getValue(seconds) && seconds >= 0.0f)
                    m_defaultDuration = seconds;
                factory->releaseAsset(db);
            }
        }
    }
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyFadeManager::tick, KyTickPhase::Services);
    if (KyDrawManager* dm = KyDrawManager::instance()) dm->registerHandler(this, &KyFadeManager::draw);
    return true;
}

void KyFadeManager::release() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    if (KyDrawManager* dm = KyDrawManager::instance()) dm->unregisterHandler(this);
}

void KyFadeManager::setAmount(float amount) {
    m_amount = std::clamp(amount, 0.0f, 1.0f);
    m_rate = 0.0f;
}

void KyFadeManager::start(float duration, float target) {
    if (duration < 0.0f) duration = m_defaultDuration;
    m_target = target;
    if (duration <= 0.0f || m_amount == target) {
        m_amount = target;
        m_rate = 0.0f;
        return;
    }
    m_rate = 1.0f / duration;
}

void KyFadeManager::startFadeIn(float duration) { start(duration, 0.0f); }
void KyFadeManager::startFadeOut(float duration) { start(duration, 1.0f); }

void KyFadeManager::advance(float step) {
    if (m_rate == 0.0f) return;
    if (m_frameDelay > 0) {
        --m_frameDelay;
        return;
    }
    const float move = m_rate * step;
    if (m_target > m_amount)
        m_amount = std::min(m_target, m_amount + move);
    else
        m_amount = std::max(m_target, m_amount - move);
    if (m_amount == m_target) m_rate = 0.0f;
}

void KyFadeManager::tick(float) {
    const KyTickManager* tm = KyTickManager::instance();
    advance(tm ? tm->getRealStep() : 0.0f);
}

void KyFadeManager::draw() {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || m_amount <= 0.0f) return;
    // Screen fractions, y down: 0..1 across the whole frame.
    KyMatrix screen;
    screen.m[0][0] = 2.0f;
    screen.m[1][1] = -2.0f;
    screen.m[3][0] = -1.0f;
    screen.m[3][1] = 1.0f;
    util->pushMatrix(screen);
    util->drawFilledRectangle2d(0.0f, KyColor(0, 0, 0, uint8_t(m_amount * 255.0f + 0.5f)), KyRect(0, 0, 1, 1));
    util->popMatrix();
}
