#pragma once
// The game's registry of the boats in play: every racing boat and the local
// human, AI, remote and nuisance boats in their own lists (boats register as
// they enter play and leave as they go), which boat each of the eight
// viewports follows, the cameras and blur values handed to the viewports in
// "Viewports", the cinematic camera that cinematics drive through events,
// the starting-grid slots, the "Dev/Draw HUD" switch, the full-screen
// camera's projection and the shared "soaring" sounds of boats that left
// the water. A change of "Gfx/ShaderLOD" repaints every boat at the next
// "Viewports" tick.
//
// A viewport target never refers to a boat that has left: removing a boat
// clears it from every target before the targets are chosen again.
// Main thread only.
#include "KyAudioEvent.h"
#include "KyCamera.h"
#include "KyEventMap.h"
#include "KyHook.h"
#include "KySystemComponent.h"
#include "KyVector3.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KyBoatEntity;
class KyGridPositionEntity;

class KyBoatManager final : public KySystemComponentT<KyBoatManager> {
public:
    static constexpr const char* kComponentName = "KyBoatManager";
    static constexpr int32_t kMaxViewports = 8;

    // What a viewport following a boat shows.
    struct BoatView {
        KyCamera camera;
        float blur = 0.0f;        // the camera's blur amount
        float radialBlur = 0.0f;  // 0..1, scaled by the maximum radial blur
        float lensWater = 0.0f;
    };
    struct Hooks {
        // The boat's camera view; false leaves the viewport's camera as it is.
        KyHook<bool(const KyBoatEntity& boat, BoatView& view)> getBoatView{"KyBoatManager.getBoatView"};
    };
    static Hooks& hooks();

    KyBoatManager();
    ~KyBoatManager() override;

    // Registers the viewports tick in "Viewports", watches "Gfx/ShaderLOD"
    // and reads "Effects"/"MaxRadialBlur", "Camera"/"VerticalFOV" and
    // "FrontEnd"/"CameraNearDist" and "CameraFarDist" from the constants
    // database; true.
    bool init();
    void release() override;

    // Registration and removal (see the header comment). Adding a boat
    // already listed does nothing.
    void addBoat(KyBoatEntity* boat);
    void removeBoat(KyBoatEntity* boat);
    void tickViewports(float dt);

    const std::vector<KyBoatEntity*>& getBoats() const { return m_boats; }
    const std::vector<KyBoatEntity*>& getLocalHumanBoats() const { return m_localHumans; }
    const std::vector<KyBoatEntity*>& getAiBoats() const { return m_aiBoats; }
    const std::vector<KyBoatEntity*>& getRemoteBoats() const { return m_remoteBoats; }
    const std::vector<KyBoatEntity*>& getNuisanceBoats() const { return m_nuisanceBoats; }
    KyBoatEntity* getViewportTarget(int32_t viewport) const {
        return viewport >= 0 && viewport < kMaxViewports ? m_targets[size_t(viewport)] : nullptr;
    }
    // The first viewport following the boat; false while the cinematic
    // camera runs or when none follows it.
    bool getCameraViewport(const KyBoatEntity* boat, int32_t& viewport) const;

    // Keeps the standard slots sorted by entity name (equal names keep
    // their registration order). Not owned; adding one twice lists it twice.
    void addGridPosition(KyGridPositionEntity* position);
    void removeGridPosition(KyGridPositionEntity* position);
    const std::vector<KyGridPositionEntity*>& getGridPositions() const { return m_gridPositions; }
    void setTimeTrialPosition(KyGridPositionEntity* position) { m_timeTrial = position; }
    KyGridPositionEntity* getTimeTrialPosition() const { return m_timeTrial; }
    // The time-trial slot first, then the standard slots in order; a later
    // one wins only when strictly nearer. Null without slots.
    KyGridPositionEntity* findNearestGridPosition(const KyVector3& position) const;

    bool isCinematicCameraPlaying() const { return m_cinematicPlaying; }
    void setCinematicCameraPlaying(bool playing) { m_cinematicPlaying = playing; }
    const KyCamera& getCinematicCamera() const { return m_cinematicCamera; }
    bool isDrawHudEnabled() const { return m_drawHud; }
    void setDrawHudEnabled(bool on) { m_drawHud = on; }
    float getMaxRadialBlur() const { return m_maxRadialBlur; }
    bool isRepaintPending() const { return m_repaintPending; }

    // A sound shared by the local player's boats that soar: started for a
    // boat with the local-human flag and a name (once per name while it
    // plays); a boat back in the water is dropped from it once the sound
    // has run for a second without a new start, and the sound ends when
    // no boat is left. Entries stay once made.
    struct SoaringSfx {
        KyAudioEvent sound;
        std::vector<KyBoatEntity*> boats;  // a boat may be listed more than once
        float time = 0.0f;                 // s since last started
    };
    void startSoaringSfx(KyBoatEntity* boat, const std::string& name);
    const std::map<std::string, SoaringSfx>& getSoaringSounds() const { return m_soaring; }

    // The full-screen camera's settings (radians, metres).
    float getVerticalFov() const { return m_verticalFov; }
    float getFrontEndNear() const { return m_frontEndNear; }
    float getFrontEndFar() const { return m_frontEndFar; }

private:
    void updateViewportTargets();
    void onCinematicCameraUpdate(const KyParams& params);
    void tickSoaring(float dt);
    void dropFromSoaring(const KyBoatEntity* boat);

    KyEventMap m_events;
    std::vector<KyBoatEntity*> m_boats, m_localHumans, m_aiBoats, m_remoteBoats, m_nuisanceBoats;
    std::array<KyBoatEntity*, kMaxViewports> m_targets{};
    std::vector<KyGridPositionEntity*> m_gridPositions;
    KyGridPositionEntity* m_timeTrial = nullptr;
    bool m_cinematicPlaying = false;
    KyCamera m_cinematicCamera;
    bool m_drawHud = true;
    float m_maxRadialBlur = 0.1f;
    float m_verticalFov = 1.0471976f;  // 60 degrees
    float m_frontEndNear = 0.5f, m_frontEndFar = 2000.0f;
    bool m_ticking = false;
    bool m_watching = false;
    bool m_repaintPending = false;
    std::map<std::string, SoaringSfx> m_soaring;
};
