#include "KyGameModeManager.h"

#include "KyDrawManager.h"
#include "KyTickManager.h"

bool KyGameModeManager::init() {
    m_currentMode = "ExpansionFile";
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyGameModeManager::tick, KyTickPhase::GameMode);
    if (KyDrawManager* dm = KyDrawManager::instance()) dm->registerHandler(this, &KyGameModeManager::draw);
    return true;
}

void KyGameModeManager::release() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    if (KyDrawManager* dm = KyDrawManager::instance()) dm->unregisterHandler(this);
}

bool KyGameModeManager::isKnownMode(const std::string& name) {
    return name == "ExpansionFile" || name == "TitleSequence" || name == "FrontEnd" || name == "Action";
}

void KyGameModeManager::tick(float) {
    if (m_nextMode.empty()) return;
    m_currentMode = isKnownMode(m_nextMode) ? m_nextMode : std::string();
    m_nextMode.clear();
}
