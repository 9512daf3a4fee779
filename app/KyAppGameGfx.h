#pragma once
// Wires the game's graphics utility into the pieces below it: the boats',
// ghosts' and display boat's composite decal textures, and the ghosts' names
// above them, and the pause menu's lines effect over the paused game. Each
// hook does nothing while its component does not exist.
class KyAppGameGfx {
public:
    static void install();
    static void uninstall();
};
