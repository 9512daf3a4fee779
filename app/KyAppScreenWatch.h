#pragma once
// Watches the front end once a pass for a player left without a road: the
// front end showing no screen (a black window: no screen loaded while the
// menus run, or a front end handing over to a race that never comes) or a
// screen on which nothing has the focus although its inputs need one (no
// whole-screen Select, no player's panel), with no pop-up over it. Either
// for 2 s of the game's real time is one log line, once until it clears:
// "screen watch: no screen for 2 s" / "screen watch: Screens/X has no focus
// for 2 s". The walks of the front end fail on such a line. Main thread only.

class KyEntity;

class KyAppScreenWatch {
public:
    static constexpr float kLimitSeconds = 2.0f;

    // After each pass's tick.
    static void tick();
    // Whether a screen's inputs need a focused widget: false when it has a
    // whole-screen Select input or a player's own panel.
    static bool needsFocus(const KyEntity& root);
};
