#pragma once
// The launch option "ScreenTour" (screen names separated by commas): once
// the front end runs, it shows each named screen in turn in place of the
// current one, logs "tour: <screen> shown" when the screen has come in and
// drawn kSettleFrames frames, holds it kHoldSeconds of real time longer (so
// that a tool can copy the display) and, after the last, ends the program.
// While a screen is held the program draws nothing (isHolding()): the
// display keeps the settled frame, which a copy then cannot catch half
// drawn, and the processor is left to the tool. Main thread only.
#include <chrono>
#include <string>
#include <vector>

class KyFrontEndScreenTour {
public:
    static constexpr const char* kOption = "ScreenTour";
    static constexpr int kSettleFrames = 8;
    static constexpr double kHoldSeconds = 1.0;

    // The names of the option's list (empty entries dropped); none without it.
    static std::vector<std::string> parse(const std::string& list);
    // Takes the launch option's list.
    KyFrontEndScreenTour();
    // How long a tour made from the launch option holds each screen (tests
    // that read the UI in the same process need no hold).
    static void setHoldSeconds(double seconds) { s_holdSeconds = seconds; }
    // The last screen logged as shown, and how many have been.
    static const std::string& lastShown() { return s_lastShown; }
    static int shownCount() { return s_shownCount; }
    // While paused a tour keeps the screen shown last (a check opens
    // pop-ups over it meanwhile).
    static void setPaused(bool paused) { s_paused = paused; }
    KyFrontEndScreenTour(std::vector<std::string> screens, double holdSeconds)
        : m_screens(std::move(screens)), m_holdSeconds(holdSeconds) {}

    bool isActive() const { return !m_screens.empty(); }
    // Whether a tour is holding a settled screen now: the program's loop
    // skips drawing meanwhile. It lapses by itself when the hold's time is
    // up, even when no tour ticks any more.
    static bool isHolding() { return Clock::now() < s_holdingUntil; }
    // Once a frame while the front end's screen has come in and runs: may
    // set `nextScreen` (the tour's next) or, after the last, `nextMode`
    // ("Shutdown").
    void tick(const std::string& currentScreen, std::string& nextScreen, std::string& nextMode);

private:
    using Clock = std::chrono::steady_clock;
    std::vector<std::string> m_screens;
    size_t m_next = 0;
    bool m_showing = false;
    int m_frames = 0;
    double m_holdSeconds = kHoldSeconds;
    Clock::time_point m_holdUntil;
    static inline Clock::time_point s_holdingUntil;
    static inline double s_holdSeconds = kHoldSeconds;
    static inline std::string s_lastShown;
    static inline int s_shownCount = 0;
    static inline bool s_paused = false;
};
