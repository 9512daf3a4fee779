#pragma once
// The expansion-file service of this platform, where the package ships with
// the game: start counts 5 s of frames as progress (0.2 a second, at most 1)
// in "Decision", then finishes, which opens the package or shows its
// failure. Main thread only.
#include "KyExpansionFileManager.h"

class KyStubExpansionFileManager final
    : public KySystemComponentT<KyStubExpansionFileManager, KyExpansionFileManager> {
public:
    static constexpr const char* kComponentName = "KyStubExpansionFileManager";
    static constexpr float kDuration = 5.0f;

    void resetInstance() override;
    // Unregisters the tick.
    void release() override;

    // True when the program does not run from asset packages or when its
    // root holds no "Expansion.apf" (the game's own package is all its
    // content); else whether that file opens as the second package.
    bool isExpansionReady();
    bool isReady() override { return isExpansionReady(); }
    void startPlatform() override;
    void tick(float dt);

    float getElapsed() const { return m_elapsed; }

private:
    float m_elapsed = 0.0f;
};
