#pragma once
// Heat haze: a stand-in until the effect is built. It reports the effect off
// and its scene-pass brackets queue nothing.
#include "KySystemComponent.h"

class KyRenderTarget;

class KyHeatHazeManager final : public KySystemComponentT<KyHeatHazeManager> {
public:
    static constexpr const char* kComponentName = "KyHeatHazeManager";

    bool init() { return true; }
    bool isEnabled() const { return false; }
    void beginScenePass(KyRenderTarget* destination);
    void endScenePass();
};
