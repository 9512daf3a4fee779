#pragma once
// Owns the current game mode and switches between modes by name. A switch to
// a name that creates no mode (such as "Shutdown") leaves no current mode,
// which ends the frame loop.
#include "KySystemComponent.h"

#include <string>

class KyGameModeManager final : public KySystemComponentT<KyGameModeManager> {
public:
    static constexpr const char* kComponentName = "KyGameModeManager";

    // Names "ExpansionFile" as the first mode and registers the tick.
    bool init();
    void release() override;

    void requestMode(const std::string& name) { m_nextMode = name; }
    bool hasCurrentMode() const { return !m_currentMode.empty(); }
    const std::string& getCurrentModeName() const { return m_currentMode; }

    void tick(float step);
    void draw() {}

private:
    static bool isKnownMode(const std::string& name);

    std::string m_currentMode;
    std::string m_nextMode;
};
