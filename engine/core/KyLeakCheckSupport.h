#pragma once

// What a program that draws through the system's OpenGL drivers needs to run
// under AddressSanitizer's leak check. Everything here does nothing in a build
// without AddressSanitizer.
class KyLeakCheckSupport {
public:
    // Keeps whichever of the system's EGL/GLX and software-rasteriser drivers
    // are loaded now loaded for the rest of the process, so that the
    // allocations they never free are attributed to them (and suppressed by
    // tests/lsan.supp) instead of to an unloaded, unknown module. Loads none:
    // a process that never draws pays nothing (loading and relocating the
    // drivers costs about as much as the rest of a small test's process
    // together). The OpenGL device calls it once a context has been asked
    // for, which loads them, and before anything could unload them.
    static void pinGlDrivers();

    // Runs the leak check now (the one at exit then does nothing more).
    static void checkLeaksNow();
};
