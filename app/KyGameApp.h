#pragma once
// The application's system-component lists and the per-frame entry points the
// program entry calls.
#include "KyStartupParams.h"

#include <string>
#include <vector>

class KySystemComponent;

// Diagnostics for tests and bring-up: trace every lifecycle call to the log,
// log the saved documents as loaded at start-up and the exit save's result,
// or make one named component's init fail.
struct KyAppDiagnostics {
    bool traceComponents = false;
    bool traceStorage = false;
    std::string failInitComponent;
    // Development switch: every frame draws a few debug shapes and UI
    // primitives through the immediate drawing (--debug-shapes).
    bool debugShapes = false;
    // The physics world's debug drawing: the drawer switches to turn on
    // (--physics-debug=, full names) and the collision view in place of the
    // scene (--collision-view).
    std::vector<std::string> physicsDebug;
    bool collisionView = false;
    // The machine reports a touch screen (--touch-screen): the control
    // method starts at touch and the HUD's on-screen controls show, driven
    // by the mouse as touch 0.
    bool touchScreen = false;
    // The recording device in place of the OpenGL one: no window or GPU is
    // needed and every draw is recorded (benchmarks of whole frames).
    bool recordingDevice = false;
    static KyAppDiagnostics& current();
};

bool initGame(const KyStartupParams& params, const KyLaunchOptions& options);
bool initSystemComponents(const KyStartupParams& params, const KyLaunchOptions& options);
void exitGame();
void releaseSystemComponents();
bool tickGame();
void drawGame();
bool gameQuitRequested();
const char* getGameName();

const std::vector<KySystemComponent*>& getEngineComponents();
const std::vector<KySystemComponent*>& getGameComponents();
