/*
 * Layers an early end over the base toast: the hide event sets a flag and zeroes the duration, and
 * tick and draw check that flag against the toast's state.
 */
#include "KyChallengeDownloadToast.h"

#include "KyGameUtil.h"
#include "KyToastManager.h"

KyChallengeDownloadToast::KyChallengeDownloadToast() : KyToast("[[STRING:Challenge_Downloading]]", "UI/Logo") {
    duration = kDuration;
    m_events.registerHandler("HideChallengeToast", [this](const KyParams&) {
        m_hidden = true;
        duration = 0.0f;
    });
}

bool KyChallengeDownloadToast::tick(float dt) {
    // Past kStart the base class finishes the toast, using the zeroed duration.
    if (m_hidden && state == kStart) return true;
    return KyToast::tick(dt);
}

void KyChallengeDownloadToast::draw() {
    const KyGameUtil* util = KyGameUtil::instance();
    if ((util && util->isGamePaused()) || (m_hidden && state == kStart)) return;
    KyToast::draw();
}

void KyChallengeDownloadToast::registerType() {
    if (KyToastManager* toasts = KyToastManager::instance()) toasts->registerToastType(kTypeName, kProjectAsset);
}
