/*
 * Holds the run at a download screen until the expansion package is present, then names the mode
 * that follows. enter() hands this object to the service as its listener, the callbacks change
 * m_state, and tick() turns that state into a mode name, or an empty string while waiting.
 */
#include "KyExpansionFileGameMode.h"

#include "KyColor.h"
#include "KyFadeManager.h"
#include "KyFontMacros.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyStartupParams.h"

#include <cmath>

const KyTypeRecord KyExpansionFileGameMode::kTypeRecord = {"KyExpansionFileGameMode", &KyGameMode::kTypeRecord};

KyExpansionFileGameMode::~KyExpansionFileGameMode() {
    // Withdraws the listener here too, since the mode can be destroyed without exit() having run
    // and a later callback would reach a dead object.
    if (KyExpansionFileManager* expansion = KyExpansionFileManager::instance()) expansion->forgetListener(this);
}

bool KyExpansionFileGameMode::enter() {
    m_state = kReady;
    KyExpansionFileManager* expansion = KyExpansionFileManager::instance();
    if (!expansion || expansion->isReady()) return true;
    kyLog("expansion: the package is not here; providing it\n");
    m_screen.load("Screens/Downloading");
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeIn(0.0f);
    m_state = kDownloading;
    expansion->start(this);
    return true;
}

void KyExpansionFileGameMode::exit() {
    if (KyExpansionFileManager* expansion = KyExpansionFileManager::instance()) expansion->forgetListener(this);
    m_screen.release();
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut(0.0f);
}

std::string KyExpansionFileGameMode::tick(float dt) {
    switch (m_state) {
        case kReady:
            // The default goes in first, so it stands when the option is not given.
            m_nextMode = "TitleSequence";
            KyLaunchOptions::current().lookup("GameMode", m_nextMode);
            return m_nextMode;
        case kFailed:
            return "Shutdown";
        default:
            if (m_screen.getRoot()) m_screen.tick(dt, 255);
            return std::string();
    }
}

void KyExpansionFileGameMode::draw() {
    if (m_screen.getRoot()) {
        m_screen.draw();
        return;
    }
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!sort || !util) return;
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::UI);
    util->submitClearCommand(kKyGfxClearColor, KyColor(0, 0, 0, 255), 1.0f, 0);
}

std::string KyExpansionFileGameMode::percentText(float fraction) {
    // lround has no defined result for NaN or infinity, so those count as 0. A fraction of 0.375
    // becomes 37.5 and gives the text 38.
    if (!std::isfinite(fraction)) fraction = 0.0f;
    return std::to_string(std::lround(double(fraction) * 100.0));
}

void KyExpansionFileGameMode::onProgress(float fraction) {
    if (KyFontMacros* macros = KyFontMacros::instance())
        macros->setMacro("DOWNLOAD_PERCENT", percentText(fraction).c_str());
}
