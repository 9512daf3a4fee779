#pragma once
// The boats' service, as far as the race rules need it now: the starting
// grid ("Standard" slots ordered by entity name, one "Time Trial" slot),
// whether a cinematic camera is playing and the "Dev/Draw HUD" switch. The
// boats themselves, cameras and viewports join it with the boat entity.
// Main thread only.
#include "KySystemComponent.h"

#include <vector>

class KyGridPositionEntity;

class KyBoatManager final : public KySystemComponentT<KyBoatManager> {
public:
    static constexpr const char* kComponentName = "KyBoatManager";

    bool init() { return true; }

    // Keeps the standard slots sorted by entity name (equal names keep
    // their registration order). Not owned; adding one twice lists it twice.
    void addGridPosition(KyGridPositionEntity* position);
    void removeGridPosition(KyGridPositionEntity* position);
    const std::vector<KyGridPositionEntity*>& getGridPositions() const { return m_gridPositions; }
    void setTimeTrialPosition(KyGridPositionEntity* position) { m_timeTrial = position; }
    KyGridPositionEntity* getTimeTrialPosition() const { return m_timeTrial; }

    bool isCinematicCameraPlaying() const { return m_cinematicPlaying; }
    void setCinematicCameraPlaying(bool playing) { m_cinematicPlaying = playing; }
    bool isDrawHudEnabled() const { return m_drawHud; }
    void setDrawHudEnabled(bool on) { m_drawHud = on; }

private:
    std::vector<KyGridPositionEntity*> m_gridPositions;
    KyGridPositionEntity* m_timeTrial = nullptr;
    bool m_cinematicPlaying = false;
    bool m_drawHud = true;
};
