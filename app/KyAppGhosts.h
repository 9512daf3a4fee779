#pragma once
// Wires the recorded-run game pieces into the program: the action mode's
// "Challenge" game type and the challenge's way from a racer to its boat.
class KyAppGhosts {
public:
    static void install();
    static void uninstall();
};
