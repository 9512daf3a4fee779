/*
 * Steps through a list of screens by writing the caller's next screen or mode, one tick at a time.
 * Each screen goes through settling and a timed hold before the following one is requested; the
 * statics publish progress to code that has no tour object.
 */
#include "KyFrontEndScreenTour.h"

#include "KyStartupParams.h"
#include "KyLog.h"

std::vector<std::string> KyFrontEndScreenTour::parse(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    // An empty piece is skipped, so "A,,B," gives A and B.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

KyFrontEndScreenTour::KyFrontEndScreenTour() {
    std::string list;
    if (KyLaunchOptions::current().lookup(kOption, list)) m_screens = parse(list);
    m_holdSeconds = s_holdSeconds;
}

void KyFrontEndScreenTour::tick(const std::string& currentScreen, std::string& nextScreen, std::string& nextMode) {
    if (m_screens.empty() || !nextMode.empty()) return;
    if (m_showing) {
        // Counting goes on past kSettleFrames, so equality logs each screen once.
        if (++m_frames == kSettleFrames) {
            kyLog("tour: %s shown\n", currentScreen.c_str());
            s_lastShown = currentScreen;
            ++s_shownCount;
            m_holdUntil = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(m_holdSeconds));
        }
        // The hold is published from the ninth tick on, and not while paused, so drawing continues
        // until then.
        if (m_frames <= kSettleFrames || s_paused) return;
        if (Clock::now() < m_holdUntil) {
            s_holdingUntil = m_holdUntil;
            return;
        }
    }
    if (m_next == m_screens.size()) {
        kyLog("tour: done\n");
        nextMode = "Shutdown";
        return;
    }
    nextScreen = m_screens[m_next++];
    m_showing = true;
    m_frames = 0;
}
