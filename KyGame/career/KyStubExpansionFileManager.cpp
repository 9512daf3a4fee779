/*
 * Stands in for a download with a timer: startPlatform zeroes the clock and registers tick, which
 * adds up frame time, reports progress and, once kDuration is reached, hands over to finish.
 */
#include "KyStubExpansionFileManager.h"

#include "KyAssetFactory.h"
#include "KyFile.h"
#include "KyTickManager.h"

#include <algorithm>

void KyStubExpansionFileManager::resetInstance() {
    KySystemComponentT<KyStubExpansionFileManager, KyExpansionFileManager>::resetInstance();
    clearInstance();
}

void KyStubExpansionFileManager::release() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

bool KyStubExpansionFileManager::isExpansionReady() {
    const KyAssetFactory* assets = KyAssetFactory::instance();
    if (!assets || !assets->isPackaged()) return true;
    KyFile* files = KyFile::instance();
    // Without a KyFile the root cannot be searched, so openExpansionPackage decides.
    if (files && !files->exists(files->getRootPath() + "Expansion.apf")) return true;
    return openExpansionPackage();
}

void KyStubExpansionFileManager::startPlatform() {
    m_elapsed = 0.0f;
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyStubExpansionFileManager::tick, KyTickPhase::Decision);
}

void KyStubExpansionFileManager::tick(float dt) {
    m_elapsed += dt;
    // After 2.5 s this reports 0.5; a last frame ending at 5.1 s would give 1.02 and is capped at
    // 1.
    reportProgress(std::min(m_elapsed * 0.2f, 1.0f));
    if (m_elapsed < kDuration) return;
    // Unregistered before finish, so that one start finishes once.
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Decision);
    finish(std::string());
}
