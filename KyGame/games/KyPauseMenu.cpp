/*
 * Runs the pause menu as a state machine: requests are stored as a next screen name or a
 * condition, and tick feeds them to the machine, which changes state and runs the current one.
 * Leaving Unpaused opens the menu, entering it closes the menu, and Transition swaps one screen
 * project for another. setOpen alone takes and returns the audio bus, the lines effect and the
 * pause request, so closing and destruction share one way of undoing them.
 */
#include "KyPauseMenu.h"

#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyGameUtil.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyRand.h"
#include "KyTextureAsset.h"
#include "KyTickManager.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kGameBus = "bus:/game";
// The background comes in and goes out in 0.3 s.
constexpr float kFadeRate = 3.3333333f;

const KyJsonContainer& pauseMenuConstants() {
    // Static because the function returns a reference, which must outlive the call when there is
    // no game utility.
    static const KyJsonContainer none;
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getDatabase("ConstantDB")["UI"] : none;
}

// One channel of a colour object: a number in 0..255.
bool pauseMenuChannel(const KyJsonContainer& color, const char* name, uint8_t& out) {
    float value = 0.0f;
    // NaN would pass through clamp, and converting it to an integer is undefined, so non-finite
    // values are refused. On failure the output keeps its value; fractions are cut, so 127.9 gives
    // 127.
    if (!color[name].getValue(value) || !std::isfinite(value)) return false;
    out = uint8_t(std::clamp(value, 0.0f, 255.0f));
    return true;
}

// Every pop-up that shows raises the pause block; none may be up for the
// menu to open or its screen to take input.
bool pauseMenuPopupFree() {
    const KyGameUtil* util = KyGameUtil::instance();
    return !util || util->isPopupFree();
}
}  // namespace

KyPauseMenu::KyPauseMenu() {
    registerEvents();
    readConstants();
    buildStates();
    // Begun last, since it needs the states and transitions in place.
    m_fsm.begin();
}

KyPauseMenu::~KyPauseMenu() {
    // Set before the machine ends, so that leaving Unpaused now does not open the menu during
    // destruction.
    m_ending = true;
    m_fsm.end();
    // Gives back what an opening took when the menu is destroyed while up; does nothing when it is
    // closed.
    setOpen(false);
    m_screen.release();
    m_currentScreen.clear();
    if (m_glitchTexture)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_glitchTexture);
}

void KyPauseMenu::registerEvents() {
    m_events.registerHandler("OnSetScreen",
                             [this](const KyParams& p) { m_nextScreen = KyParams::KyAccessor(p).getString(); });
    m_events.registerHandler("OnPushScreen", [this](const KyParams& p) {
        m_nextScreen = KyParams::KyAccessor(p).getString();
        // The screen being left goes on the stack: pushing B while on A stores A, and a later pop
        // makes A the next screen.
        if (KyGameUtil* util = KyGameUtil::instance()) util->getScreenStack().push_back(m_currentScreen);
    });
    m_events.registerHandler("OnPopScreen", [this](const KyParams&) {
        KyGameUtil* util = KyGameUtil::instance();
        if (!util || util->getScreenStack().empty()) return;
        m_nextScreen = util->getScreenStack().back();
        util->getScreenStack().pop_back();
    });
    // Naming the current screen as the next one sends it through the normal fade out and swap,
    // which releases and loads it again.
    m_events.registerHandler("OnReloadScreen", [this](const KyParams&) { m_nextScreen = m_currentScreen; });
    m_events.registerHandler("SetDefaultPauseMenu",
                             [this](const KyParams& p) { m_defaultScreen = KyParams::KyAccessor(p).getString(); });
}

void KyPauseMenu::readConstants() {
    const KyJsonContainer& ui = pauseMenuConstants();
    const KyJsonContainer& color = ui["PauseMenuBackgroundColor"];
    KyColor c{0, 0, 0, 255};
    // R, G and B all or nothing; A is optional.
    if (pauseMenuChannel(color, "R", c.r) && pauseMenuChannel(color, "G", c.g) && pauseMenuChannel(color, "B", c.b)) {
        // A missing or unusable A leaves the 255 set above, so the colour is opaque.
        pauseMenuChannel(color, "A", c.a);
        m_backgroundColor = c;
    }
    std::string texture;
    if (ui["PauseMenuGlitchTexture"].getValue(texture) && !texture.empty())
        if (KyAssetFactory* factory = KyAssetFactory::instance())
            m_glitchTexture = factory->createAsset<KyTextureAsset>(texture.c_str());
}

void KyPauseMenu::buildStates() {
    KyFSM::KyState* unpaused = m_fsm.addState("Unpaused");
    unpaused->onEnter = [this] { closeMenu(); };
    // Opening hangs on leaving Unpaused, not on entering Transition: that state is also passed
    // between two screens and would overwrite the remembered focus.
    unpaused->onExit = [this] {
        if (!m_ending) openMenu();
    };
    KyFSM::KyState* transition = m_fsm.addState("Transition");
    transition->onEnter = [this] { swapScreens(); };
    KyFSM::KyState* fadeIn = m_fsm.addState("FadeIn");
    // The screen's transitions came in as it was loaded.
    fadeIn->onTick = [this](float) { tickFadeIn(); };
    KyFSM::KyState* paused = m_fsm.addState("Paused");
    paused->onTick = [this](float) { tickPaused(); };
    KyFSM::KyState* fadeOut = m_fsm.addState("FadeOut");
    fadeOut->onEnter = [this] { m_screen.transitionOut(); };
    fadeOut->onTick = [this](float) { tickFadeOut(); };

    m_fsm.addTransition("Unpaused", "Transition", "NextScreenSet");
    m_fsm.addTransition("Paused", "FadeOut", "NextScreenSet");
    m_fsm.addTransition("Paused", "FadeOut", "Unpause");
    m_fsm.addTransition("Transition", "FadeIn", "ScreenLoaded");
    // The way back when no screen is loaded, taken both by a normal close and by a failed build.
    m_fsm.addTransition("Transition", "Unpaused", "");
    m_fsm.addTransition("FadeOut", "Transition", "FadeOutComplete");
    m_fsm.addTransition("FadeIn", "Paused", "FadeInComplete");
}

void KyPauseMenu::pause(const std::string& screen, bool pauseGame, bool glitchEffect, int32_t inputMask) {
    if (m_open || !pauseMenuPopupFree()) return;
    if (KyGameUtil* util = KyGameUtil::instance()) util->getScreenStack().clear();
    m_nextScreen = KyScreenProject::exists(screen) ? screen : m_defaultScreen;
    // The flags are only stored here; setOpen reads them when the machine leaves Unpaused.
    m_pausesGame = pauseGame;
    m_glitchEffect = glitchEffect;
    m_inputMask = inputMask;
}

// The condition stays set until openMenu clears it, so a call during FadeIn takes effect once
// Paused is reached.
void KyPauseMenu::unpause() { m_fsm.setCondition("Unpause", true); }

void KyPauseMenu::tick(float) {
    m_fsm.setCondition("NextScreenSet", !m_nextScreen.empty());
    // ScreenLoaded is refreshed only here, so the outcome of a load in swapScreens reaches the
    // transitions on the following tick.
    m_fsm.setCondition("ScreenLoaded", m_screen.isLoaded());
    m_fsm.evaluate();
    m_fsm.tick(realStep());
}

// Real time keeps the fades moving while the menu's own pause request stops the game clock.
float KyPauseMenu::realStep() const {
    const KyTickManager* ticks = KyTickManager::instance();
    return ticks ? ticks->getRealStep() : 0.0f;
}

const char* KyPauseMenu::getStateName() const {
    const KyFSM::KyState* state = m_fsm.getCurrentState();
    return state ? state->name.c_str() : "";
}

KyTexture* KyPauseMenu::getGlitchTexture() const { return m_glitchTexture ? m_glitchTexture->getTexture() : nullptr; }

void KyPauseMenu::openMenu() {
    setOpen(true);
    m_fsm.setCondition("Unpause", false);
    const KyUI* ui = KyUI::instance();
    // Read before swapScreens loads the first screen, which may move the focus of this slot.
    m_rememberedFocus.set(ui ? ui->getFocusSlot(KyUI::kScreenSlot).current.get() : nullptr);
}

void KyPauseMenu::closeMenu() {
    // Only a menu that opened has a focus to give back: the first Unpaused
    // (at construction) leaves the screen slot as it is.
    if (!m_open) return;
    setOpen(false);
    if (KyUI* ui = KyUI::instance()) ui->setFocusInSlot(KyUI::kScreenSlot, m_rememberedFocus.get());
    m_rememberedFocus.set(nullptr);
}

void KyPauseMenu::swapScreens() {
    if (KyGameUtil* util = KyGameUtil::instance()) util->lastScreen() = m_currentScreen;
    m_currentScreen.clear();
    m_screen.release();
    // No next name means the menu is closing: nothing is loaded and the machine goes on to
    // Unpaused.
    if (!m_nextScreen.empty()) {
        m_currentScreen = m_nextScreen;
        // A project without a UI screen at its root could never be left:
        // it counts as not built.
        if (m_screen.load(m_currentScreen) && m_screen.getRoot()) {
            kyLog("pause: screen %s\n", m_currentScreen.c_str());
        } else {
            m_screen.release();
            kyLog("pause: screen %s could not be built; the menu closes\n", m_currentScreen.c_str());
        }
    }
    // Cleared even after a failed load; otherwise NextScreenSet would reopen the menu with the
    // same screen from Unpaused.
    m_nextScreen.clear();
}

void KyPauseMenu::tickFadeIn() {
    const bool done = m_screen.tick(realStep(), 0);
    // From 0 the fade reaches 0.5 after 0.15 s. The outer max keeps a background that stayed up
    // during navigation from dropping to 0 and rising again.
    m_backgroundFade = std::max(m_backgroundFade, std::min(1.0f, m_fsm.getTimeInState() * kFadeRate));
    if (done && m_backgroundFade >= 1.0f) m_fsm.pulseCondition("FadeInComplete");
}

void KyPauseMenu::tickPaused() {
    // Under a pop-up the screen is not ticked at all, so its animations stop along with its input.
    if (m_screen.getRoot() && pauseMenuPopupFree()) m_screen.tick(realStep(), m_inputMask);
}

void KyPauseMenu::tickFadeOut() {
    const bool done = m_screen.tick(realStep(), 0);
    // Navigating keeps the background; closing fades it out.
    if (!m_nextScreen.empty()) {
        if (done) m_fsm.pulseCondition("FadeOutComplete");
        return;
    }
    // Counts down from 1, which fits because FadeOut is entered only from Paused, and FadeIn goes
    // there with the fade at 1.
    m_backgroundFade = std::max(0.0f, 1.0f - m_fsm.getTimeInState() * kFadeRate);
    if (done && m_backgroundFade <= 0.0f) m_fsm.pulseCondition("FadeOutComplete");
}

uint8_t KyPauseMenu::backgroundAlpha(uint8_t alpha, float fade) {
    // Adding 0.5 before the cut rounds to nearest: alpha 255 at fade 0.5 gives 128, and at fade 1
    // it stays 255.
    return uint8_t(float(alpha) * std::clamp(fade, 0.0f, 1.0f) + 0.5f);
}

KyColor KyPauseMenu::getDrawnBackgroundColor() const {
    KyColor c = m_backgroundColor;
    c.a = backgroundAlpha(m_backgroundColor.a, m_backgroundFade);
    return c;
}

void KyPauseMenu::draw() const {
    KyGfxSort* sort = KyGfxSort::instance();
    // Comes before the open test, so the layer is switched even when the menu draws nothing.
    if (sort) sort->setFullScreenLayer(KyGfxSortFullScreenLayer::UI);
    if (!m_open) return;
    const KyColor background = getDrawnBackgroundColor();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (background.a != 0 && util) {
        if (sort) {
            sort->setViewport(0);
            sort->setReflectionLayer(1);
            sort->setViewportLayer(KyGfxSortViewportLayer::UI);
        }
        // Behind everything of the screen: the farthest depth of the layer.
        util->pushMatrix(util->getMatrix() * getUIScreenToClip());
        util->drawFilledRectangle2d(1.0f, background, KyRect(0.0f, 0.0f, 1.0f, 1.0f));
        util->popMatrix();
    }
    m_screen.draw();
}

KyPauseMenu::Hooks& KyPauseMenu::hooks() {
    // Created on first use, so the hook can be installed before any menu exists.
    static Hooks h;
    return h;
}

void KyPauseMenu::setOpen(bool open) {
    // A repeated call changes nothing, so the bus is not paused or unpaused twice.
    if (open == m_open) return;
    m_open = open;
    if (open) {
        if (KyAudio* audio = KyAudio::instance()) {
            audio->pauseBus(kGameBus);
            // Remembers that this opening paused the bus; one made without audio leaves nothing to
            // unpause.
            m_busPaused = true;
        }
        if (m_glitchEffect) {
            m_linesEffectOn = true;
            if (hooks().setLinesEffect.isInstalled())
                hooks().setLinesEffect(true, KyRand::global().rand(), getGlitchTexture());
        }
        if (m_pausesGame) m_pauseRequest = std::make_unique<KyPauseRequest>();
    } else {
        m_backgroundFade = 0.0f;
        if (m_busPaused)
            if (KyAudio* audio = KyAudio::instance()) audio->unpauseBus(kGameBus);
        m_busPaused = false;
        if (m_linesEffectOn && hooks().setLinesEffect.isInstalled()) hooks().setLinesEffect(false, 0.0f, nullptr);
        m_linesEffectOn = false;
    }
    // What the opening took is given back, whatever the flags say now.
    const bool heldGame = m_pauseRequest != nullptr;
    if (!open) m_pauseRequest.reset();
    // A menu opened without pausing the game holds no request, so it leaves the game-paused flag
    // and the log alone both ways. On closing, the answer was taken before the reset.
    if (!heldGame) return;
    if (KyGameUtil* util = KyGameUtil::instance()) util->setGamePaused(open);
    kyLog(open ? "race: paused\n" : "race: resumed\n");
}
