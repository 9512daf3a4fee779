#pragma once
// Wires the recorded-run game pieces into the program: the action mode's
// "Challenge" game type, the challenge's way from a racer to its boat, the
// replayed stunts (the current stunt table), the paint names (the "Colors"
// sheet) and the development recorders' boats (the boat manager).
class KyAppGhosts {
public:
    static void install();
    static void uninstall();
};
