#pragma once
// Start-up and frame timings for the launch option --timing: after each
// drawn frame pass, note() logs the first drawn (cleared) frame, the first
// frame that shows a race and, at the end, how many race frames were drawn
// in how long (from the first pass that ran the race on):
//   "timing: first frame drawn at 123.4 ms"
//   "timing: first race frame drawn at 2345.6 ms (pass 12)"
//   "timing: 300 race passes (30 drawn) in 4567.8 ms"
// and, for the passes whose race (the quick race's or the online race's)
// was under way between the lights and its first finish, their count and
// time, the same measure online and off:
//   "timing: 250 racing passes in 3456.7 ms, 13.827 ms a pass"
// with a line as racing begins and as it ends (after the pass that
// started or ended it; a benchmark counts the frames between the two):
//   "timing: racing begins after pass 90 at 2400.1 ms"
//   "timing: racing ends after pass 340 at 5856.8 ms"
// and the passes that showed the front end's main menu (no screen coming
// in or the mode changing), each counted from the end of the pass before:
//   "timing: 240 main menu passes (240 drawn) in 1234.5 ms, 5.144 ms a pass"
// Milliseconds count from start(). Main thread only.
#include <chrono>

class KyAppFrameTiming {
public:
    void start();
    // After a frame pass; `drawn` when it drew.
    void note(long pass, bool drawn);
    // Logs the race pass and frame counts (once, when there were any).
    void finish();

private:
    double sinceStart() const;

    std::chrono::steady_clock::time_point m_start{};
    std::chrono::steady_clock::time_point m_firstRace{};
    std::chrono::steady_clock::time_point m_lastNote{};
    bool m_sawFrame = false;
    bool m_inRace = false;
    bool m_sawRaceFrame = false;
    bool m_racing = false;
    long m_racePasses = 0;
    long m_raceFrames = 0;
    long m_racingPasses = 0;
    double m_racingMs = 0.0;
    bool m_menuShown = false;  // the pass before showed the main menu
    long m_menuPasses = 0;
    long m_menuFrames = 0;
    double m_menuMs = 0.0;
};
