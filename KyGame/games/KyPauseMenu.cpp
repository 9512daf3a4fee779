#include "KyPauseMenu.h"

#include "KyGameUtil.h"
#include "KyParams.h"

KyPauseMenu::KyPauseMenu() {
    m_events.registerHandler("OnSetScreen", [this](const KyParams& p) {
        if (m_open) m_currentScreen = KyParams::KyAccessor(p).getString();
    });
    m_events.registerHandler("OnPushScreen", [this](const KyParams& p) {
        if (!m_open) return;
        m_screenStack.push_back(m_currentScreen);
        m_currentScreen = KyParams::KyAccessor(p).getString();
    });
    m_events.registerHandler("OnPopScreen", [this](const KyParams&) {
        if (!m_open || m_screenStack.empty()) return;
        m_currentScreen = m_screenStack.back();
        m_screenStack.pop_back();
    });
    m_events.registerHandler("SetDefaultPauseMenu",
                             [this](const KyParams& p) { m_defaultScreen = KyParams::KyAccessor(p).getString(); });
}

KyPauseMenu::~KyPauseMenu() { setOpen(false); }

void KyPauseMenu::pause(const std::string& screen, bool pauseGame, bool glitchEffect, int32_t inputMask) {
    const KyGameUtil* util = KyGameUtil::instance();
    if (m_open || (util && !util->isPopupFree())) return;
    m_screenStack.clear();
    // Until screens are built from assets, a named screen is taken as given.
    m_currentScreen = screen.empty() ? m_defaultScreen : screen;
    m_pausesGame = pauseGame;
    m_glitchEffect = glitchEffect;
    m_inputMask = inputMask;
    m_unpauseRequested = false;
    setOpen(true);
}

void KyPauseMenu::unpause() { m_unpauseRequested = true; }

void KyPauseMenu::tick(float) {
    if (m_open && m_unpauseRequested) {
        setOpen(false);
        m_currentScreen.clear();
        m_unpauseRequested = false;
    }
}

void KyPauseMenu::setOpen(bool open) {
    if (open == m_open) return;
    m_open = open;
    if (!m_pausesGame) return;
    if (open)
        m_pauseRequest = std::make_unique<KyPauseRequest>();
    else
        m_pauseRequest.reset();
    if (KyGameUtil* util = KyGameUtil::instance()) util->setGamePaused(open);
}
