#pragma once
// Starts the program's components in this process on the recording device
// (no window or GPU; every draw is recorded) over the built content, frames
// of `frameStep` seconds.
#include "KyGameApp.h"
#include "KyStartupParams.h"

#include <string>

inline bool startOnRecordingDevice(const KyLaunchOptions& options, float frameStep,
                                   float physicsStep = 0.0f) {
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    params.gameMode = true;
    params.fixedFrameStep = frameStep;
    if (physicsStep > 0.0f) params.physicsFixedStep = physicsStep;
    KyAppDiagnostics::current().recordingDevice = true;
    const bool started = initSystemComponents(params, options);
    KyAppDiagnostics::current().recordingDevice = false;
    return started;
}
