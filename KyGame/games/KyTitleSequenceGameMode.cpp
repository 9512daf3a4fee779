/*
 * Plays a queue of title screens through a small state machine and then asks for "FrontEnd". The
 * constructor fixes the queue and the times and builds the states; enter starts the machine, and
 * each tick first publishes the fade and screen conditions, then lets the machine change state and
 * run. LoadNextScreen, FadeIn, Wait and FadeOut form a loop that takes one screen from the queue
 * per round and leaves through Exit when none is loaded.
 */
#include "KyTitleSequenceGameMode.h"

#include "KyAssetFactory.h"
#include "KyFadeManager.h"
#include "KyFrontEndGameMode.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KySys.h"

#include <cmath>

const KyTypeRecord KyTitleSequenceGameMode::kTypeRecord = {"KyTitleSequenceGameMode", &KyGameMode::kTypeRecord};

namespace {
// A time of the "TitleSequence" section; 0 when missing or not a number.
float titleSequenceTime(const char* name) {
    const KyGameUtil* util = KyGameUtil::instance();
    float seconds = 0.0f;
    if (!util || !util->getDatabase("ConstantDB")["TitleSequence"][name].getValue(seconds) ||
        !std::isfinite(seconds) || seconds < 0.0f)
        return 0.0f;
    return seconds;
}

bool titleSequencePopupFree() {
    const KyGameUtil* util = KyGameUtil::instance();
    return !util || util->isPopupFree();
}
}  // namespace

// "Xb1" in "CA" gets both screens, the rating first; "Ps4" in "US" gets the rating alone and
// "Win10" the second screen alone, whatever the country. "Ps4" in any other country than the three
// listed gets an empty queue.
std::deque<std::string> KyTitleSequenceGameMode::buildScreenQueue(const std::string& sku, const std::string& country) {
    std::deque<std::string> queue;
    const bool console = sku == "Ps4" || sku == "Xb1";
    if (console && (country == "US" || country == "CA" || country == "MX")) queue.push_back("Screens/TitleRating_ESRB");
    // "Full" is the desktop edition our content build packages for the
    // store platform's stand-in: it is the "Steam" edition here.
    if (sku == "Xb1" || sku == "Win10" || sku == "Steam" || sku == "Full") queue.push_back("Screens/TitleTallowin");
    return queue;
}

KyTitleSequenceGameMode::KyTitleSequenceGameMode() {
    const KyAssetFactory* factory = KyAssetFactory::instance();
    const KySys* sys = KySys::instance();
    // Runs that start their race by themselves skip the titles with the menus.
    if (KyFrontEndGameMode::menusOnFirstVisit())
        m_queue = buildScreenQueue(factory ? factory->getSku() : std::string(), sys ? sys->getCountry() : std::string());
    m_fadeTime = titleSequenceTime("FadeTime");
    m_waitTime = titleSequenceTime("WaitTime");
    // The handler just raises a flag; tickWait turns it into the "Touched" condition, so the
    // machine never changes state inside an event.
    m_events.registerHandler("OnNextScreen", [this](const KyParams&) { m_touched = true; });
    buildStates();
}

KyTitleSequenceGameMode::~KyTitleSequenceGameMode() { exit(); }

void KyTitleSequenceGameMode::buildStates() {
    KyFSM::KyState* load = m_fsm.addState("LoadNextScreen");
    load->onEnter = [this] { loadNextScreen(); };
    KyFSM::KyState* fadeIn = m_fsm.addState("FadeIn");
    fadeIn->onEnter = [this] {
        // Drops a touch left over from the previous screen. One that arrives during the fade-in is
        // kept and cuts Wait short.
        m_touched = false;
        m_touchLogged = false;
        if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeIn(m_fadeTime);
    };
    KyFSM::KyState* wait = m_fsm.addState("Wait");
    wait->onTick = [this](float dt) {
        if (KyUIScreenEntity* root = m_screen.getRoot(); root && titleSequencePopupFree()) m_screen.tick(dt, 255);
        tickWait();
    };
    KyFSM::KyState* fadeOut = m_fsm.addState("FadeOut");
    fadeOut->onEnter = [this] {
        if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut(m_fadeTime);
    };
    m_fsm.addState("Exit");

    m_fsm.addTransition("LoadNextScreen", "FadeIn", "ScreenLoaded");
    // The way out without a condition serves both an empty queue and a screen that failed to load.
    m_fsm.addTransition("LoadNextScreen", "Exit", "");
    m_fsm.addTransition("FadeIn", "Wait", "FadeManagerInactive");
    m_fsm.addTransition("Wait", "FadeOut", "Expired");
    m_fsm.addTransition("Wait", "FadeOut", "Touched");
    m_fsm.addTransition("FadeOut", "LoadNextScreen", "FadeManagerInactive");
}

void KyTitleSequenceGameMode::loadNextScreen() {
    // Released before the queue is checked, so that after the last screen nothing counts as loaded
    // and the machine goes on to Exit.
    m_screen.release();
    if (m_queue.empty()) return;
    const std::string name = m_queue.front();
    m_queue.pop_front();
    // A project without a UI screen at its root counts as not built.
    if (m_screen.load(name) && m_screen.getRoot()) {
        m_shownAny = true;
        kyLog("title: screen %s\n", name.c_str());
    } else {
        m_screen.release();
        kyLog("title: screen %s could not be built; the sequence ends\n", name.c_str());
    }
}

void KyTitleSequenceGameMode::tickWait() {
    if (m_fsm.getTimeInState() >= m_waitTime) m_fsm.pulseCondition("Expired");
    if (m_touched && !m_touchLogged) kyLog("title: on to the next screen\n");
    // Remembering the logged touch keeps the message to one line per screen while the flag stays
    // up.
    m_touchLogged = m_touched;
    m_fsm.setCondition("Touched", m_touched);
}

bool KyTitleSequenceGameMode::enter() {
    if (KyGameUtil* util = KyGameUtil::instance()) util->playMusic(0);
    m_running = true;
    m_fsm.begin();
    return true;
}

void KyTitleSequenceGameMode::exit() {
    // Read before the flag is cleared: the destructor calls exit again, and that second call must
    // neither end the machine nor restart the fade.
    const bool wasRunning = m_running;
    if (m_running) m_fsm.end();
    m_running = false;
    m_screen.release();
    // The front end does not fade itself in: after title screens it comes
    // in from black over the default time; after none the picture is as the
    // run left it before the titles, clear.
    if (KyFadeManager* fade = KyFadeManager::instance(); fade && wasRunning)
        fade->startFadeIn(m_shownAny ? -1.0f : 0.0f);
}

std::string KyTitleSequenceGameMode::tick(float dt) {
    const KyFadeManager* fade = KyFadeManager::instance();
    // The conditions are set before evaluate so that transitions judge this tick's state. A
    // missing fade manager counts as a finished fade, otherwise FadeIn and FadeOut would never be
    // left.
    m_fsm.setCondition("FadeManagerInactive", !fade || fade->getRate() == 0.0f);
    m_fsm.setCondition("ScreenLoaded", m_screen.isLoaded());
    m_fsm.evaluate();
    m_fsm.tick(dt);
    return m_fsm.isInState("Exit") ? "FrontEnd" : std::string();
}

void KyTitleSequenceGameMode::draw() {
    m_fsm.draw();
    m_screen.draw();
}
