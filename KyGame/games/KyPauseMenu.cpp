#include "KyPauseMenu.h"

#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyGameUtil.h"
#include "KyInputManager.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyRand.h"
#include "KyTickManager.h"

#include <algorithm>

namespace {
constexpr const char* kGameBus = "bus:/game";
// The background comes in and goes out in 0.3 s.
constexpr float kFadeRate = 3.3333333f;
}  // namespace

KyPauseMenu::KyPauseMenu() {
    m_events.registerHandler("OnSetScreen", [this](const KyParams& p) {
        if (m_open) m_nextScreen = KyParams::KyAccessor(p).getString();
    });
    m_events.registerHandler("OnPushScreen", [this](const KyParams& p) {
        if (!m_open) return;
        m_screenStack.push_back(m_currentScreen);
        m_nextScreen = KyParams::KyAccessor(p).getString();
    });
    m_events.registerHandler("OnPopScreen", [this](const KyParams&) {
        if (!m_open || m_screenStack.empty()) return;
        m_nextScreen = m_screenStack.back();
        m_screenStack.pop_back();
    });
    m_events.registerHandler("OnReloadScreen", [this](const KyParams&) {
        if (m_open) m_nextScreen = m_currentScreen;
    });
    m_events.registerHandler("SetDefaultPauseMenu",
                             [this](const KyParams& p) { m_defaultScreen = KyParams::KyAccessor(p).getString(); });
    buildStates();
    m_fsm.begin();
}

KyPauseMenu::~KyPauseMenu() {
    m_ending = true;
    m_fsm.end();
    setOpen(false);
}

void KyPauseMenu::buildStates() {
    KyFSM::KyState* unpaused = m_fsm.addState("Unpaused");
    unpaused->onEnter = [this] { setOpen(false); };
    unpaused->onExit = [this] {
        if (m_ending) return;
        setOpen(true);
        m_fsm.setCondition("Unpause", false);
    };
    KyFSM::KyState* transition = m_fsm.addState("Transition");
    transition->onEnter = [this] { swapScreens(); };
    KyFSM::KyState* fadeIn = m_fsm.addState("FadeIn");
    fadeIn->onTick = [this](float) { tickFadeIn(); };
    KyFSM::KyState* paused = m_fsm.addState("Paused");
    paused->onTick = [this](float) { tickScreen(); };
    KyFSM::KyState* fadeOut = m_fsm.addState("FadeOut");
    fadeOut->onEnter = [this] { m_screen.transitionOut(); };
    fadeOut->onTick = [this](float) { tickFadeOut(); };

    m_fsm.addTransition("Unpaused", "Transition", "NextScreenSet");
    m_fsm.addTransition("Paused", "FadeOut", "NextScreenSet");
    m_fsm.addTransition("Paused", "FadeOut", "Unpause");
    m_fsm.addTransition("Transition", "FadeIn", "ScreenLoaded");
    m_fsm.addTransition("Transition", "Unpaused", "");
    m_fsm.addTransition("FadeOut", "Transition", "FadeOutComplete");
    m_fsm.addTransition("FadeIn", "Paused", "FadeInComplete");
}

void KyPauseMenu::pause(const std::string& screen, bool pauseGame, bool glitchEffect, int32_t inputMask) {
    const KyGameUtil* util = KyGameUtil::instance();
    if (m_open || (util && !util->isPopupFree())) return;
    m_screenStack.clear();
    // Without the asset service nothing can be checked: the name is taken as given.
    const bool known = KyAssetFactory::instance() ? KyScreenProject::exists(screen) : !screen.empty();
    m_nextScreen = known ? screen : m_defaultScreen;
    m_pausesGame = pauseGame;
    m_glitchEffect = glitchEffect;
    m_inputMask = inputMask;
}

void KyPauseMenu::unpause() { m_fsm.setCondition("Unpause", true); }

void KyPauseMenu::tick(float) {
    m_fsm.setCondition("NextScreenSet", !m_nextScreen.empty());
    m_fsm.setCondition("ScreenLoaded", !m_currentScreen.empty());
    m_fsm.evaluate();
    const KyTickManager* ticks = KyTickManager::instance();
    m_fsm.tick(ticks ? ticks->getRealStep() : 0.0f);
}

void KyPauseMenu::swapScreens() {
    m_currentScreen = m_nextScreen;
    m_nextScreen.clear();
    m_screen.release();
    if (m_currentScreen.empty()) return;
    if (m_screen.load(m_currentScreen))
        kyLog("pause: screen %s\n", m_currentScreen.c_str());
    else
        kyLog("pause: screen %s (no project)\n", m_currentScreen.c_str());
}

void KyPauseMenu::tickScreenProject(bool input) {
    if (!m_screen.isLoaded()) return;
    const KyTickManager* ticks = KyTickManager::instance();
    const KyGameUtil* util = KyGameUtil::instance();
    const bool popupUp = util && !util->isPopupFree();
    m_screen.tick(ticks ? ticks->getRealStep() : 0.0f, input && !popupUp ? m_inputMask : 0);
}

void KyPauseMenu::draw() const {
    if (m_open) m_screen.draw();
}

void KyPauseMenu::tickFadeIn() {
    tickScreenProject(false);
    m_backgroundFade = std::max(m_backgroundFade, std::min(1.0f, m_fsm.getTimeInState() * kFadeRate));
    if (m_backgroundFade >= 1.0f) m_fsm.pulseCondition("FadeInComplete");
}

void KyPauseMenu::tickFadeOut() {
    tickScreenProject(false);
    // Navigating keeps the background; closing fades it out.
    if (!m_nextScreen.empty()) {
        m_fsm.pulseCondition("FadeOutComplete");
        return;
    }
    m_backgroundFade = std::max(0.0f, 1.0f - m_fsm.getTimeInState() * kFadeRate);
    if (m_backgroundFade <= 0.0f) m_fsm.pulseCondition("FadeOutComplete");
}

void KyPauseMenu::tickScreen() {
    if (m_screen.isLoaded()) {
        tickScreenProject(true);
        return;
    }
    const KyGameUtil* util = KyGameUtil::instance();
    if (util && !util->isPopupFree()) return;
    KyInputManager* input = KyInputManager::instance();
    if (!input) return;
    bool back = false;
    for (int32_t pad = 0; pad < KyInputManager::kPadCount && !back; ++pad)
        if (m_inputMask & (1 << pad))
            back = input->getButtonWasPressed(pad, "Back") || input->getButtonWasPressed(pad, "Pause");
    if (!back) return;
    // The stand-in screen: back one screen, or out of the menu from the first.
    if (!m_screenStack.empty()) {
        m_nextScreen = m_screenStack.back();
        m_screenStack.pop_back();
    } else {
        unpause();
    }
}

KyPauseMenu::Hooks& KyPauseMenu::hooks() {
    static Hooks h;
    return h;
}

void KyPauseMenu::setOpen(bool open) {
    if (open == m_open) return;
    m_open = open;
    // With the glitch effect the game behind the menu shows the lines effect.
    if (m_glitchEffect && hooks().setLinesEffect.isInstalled())
        hooks().setLinesEffect(open, open ? KyRand::global().rand() : 0.0f);
    if (open) {
        if (KyAudio* audio = KyAudio::instance()) {
            audio->pauseBus(kGameBus);
            m_busPaused = true;
        }
    } else {
        m_backgroundFade = 0.0f;
        m_screen.release();
        m_currentScreen.clear();
        m_nextScreen.clear();
        if (m_busPaused)
            if (KyAudio* audio = KyAudio::instance()) audio->unpauseBus(kGameBus);
        m_busPaused = false;
    }
    if (!m_pausesGame) return;
    if (open)
        m_pauseRequest = std::make_unique<KyPauseRequest>();
    else
        m_pauseRequest.reset();
    if (KyGameUtil* util = KyGameUtil::instance()) util->setGamePaused(open);
    kyLog(open ? "race: paused\n" : "race: resumed\n");
}
