#pragma once
// One player's set-up panel before a split-screen race: the player chooses
// a boat, a driver and a skin, in that order, then is ready. The panel's
// player is the "Viewport" of the viewport container that encloses it; it
// listens only to that player's pad (the pad the controller assignment
// gave the player). Left and Right step the current choice, Select moves
// on, Back goes one step back (from the boat to "Leave"). The choice is
// shown as a localised state text and as a turning display boat in the
// panel's own viewport (render viewport number player + 1), and kept in the
// game data's "SplitScreenConfig"[player] ("Boat", "Driver", "Skin",
// "DecalNumber"), which the split-screen game is set up from. A skin
// another player holds is skipped. Empty lists leave next and previous
// without effect. Main thread only.
#include "KyBoatSelectorBaseEntity.h"
#include "KyCamera.h"
#include "KyEntity.h"
#include "KyFSM.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUiBoat.h"
#include "KyVector3.h"

#include <cstdint>
#include <string>
#include <vector>

class KyParams;
class KyScriptComponent;

class KySplitScreenConfigEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kDegToRad = 0.017453292f;
    // The render viewport number that restores the full screen after the preview.
    static constexpr int kRestoreViewport = 7;

    KySplitScreenConfigEntity();
    ~KySplitScreenConfigEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Fixes the player, the pad and the boat, driver and skin lists, takes
    // the stored choice (or the first boat and driver and a random free
    // skin) and starts the state machine.
    void onPostLoad() override;
    // Stores the whole choice and ends the state machine.
    void onPreRelease() override;

    void onUITick(float dt);
    // Only presses of this panel's pad count.
    void onUIGamePad(int32_t button, bool pressed, int32_t pad);
    void onUIDraw();
    // The editor's view: the preview rect outlined, "Selection" as the text.
    void drawLayout(bool selected);

    // Whether a player on another pad holds `skin`.
    bool isSkinTaken(const std::string& skin) const;
    // The next (previous) skin of the list that no other player holds,
    // from the current one; the last one tried when all are taken.
    void nextFreeSkin();
    void prevFreeSkin();

    // "Rect" in display fractions, through the UI's display matrix.
    KyRect getBoatViewport() const;

    int32_t getPlayerIndex() const { return m_player; }
    int32_t getPadIndex() const { return m_pad; }
    std::string getStateName() const;
    const std::string& getStateText() const { return m_stateText; }
    const std::string& getBoat() const { return m_boat; }
    const std::string& getDriver() const { return m_driver; }
    const std::string& getSkin() const { return m_skin; }
    int32_t getDecalNumber() const { return m_decalNumber; }
    float getAngle() const { return m_angle; }
    const std::vector<std::string>& getBoats() const { return m_boats; }
    const std::vector<std::string>& getDrivers() const { return m_drivers; }
    const std::vector<std::string>& getSkins() const { return m_skins; }
    const KyUiBoat::Config& getDisplayConfig() const { return m_config; }
    const KyCamera& getCamera() const { return m_camera; }
    KyScriptComponent* getScript() const { return m_script; }

private:
    void buildStates();
    void writeConfig(const char* key, const std::string& value);
    // One step through `list` from `current` (-1 previous, +1 next); the
    // choice is kept when the list is empty.
    static void stepName(const std::vector<std::string>& list, std::string& current, int32_t delta);
    void stepSkin(int32_t delta);
    void tickChoice(std::vector<std::string>& list, std::string& current);
    void updateDisplayBoat(float dt);
    void updateCamera();

    KyScriptComponent* m_script;
    KyRect m_rect{50.0f, 50.0f, 100.0f, 100.0f};
    KyVector3 m_cameraOffset{0.0f, -4.0f, 1.0f};
    KyVector3 m_cameraTarget{0.0f, 0.0f, -0.5f};
    float m_cameraFov = 30.0f;
    KyRect m_textRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_font;
    KyTextLayoutOptions m_layout;
    std::string m_readyStringId, m_leaveStringId;
    float m_rotationRate = 45.0f * kDegToRad;  // radians per second
    float m_fadeRate = 2.0f;

    int32_t m_player = 0, m_pad = 0;
    KyFSM m_fsm;
    std::string m_stateText;
    float m_textAlpha = 1.0f;
    bool m_next = false, m_prev = false;
    std::string m_boat, m_driver, m_skin;
    int32_t m_decalNumber = 0;
    float m_angle = 0.0f;
    KyCamera m_camera;
    KyUiBoat m_displayBoat;
    KyUiBoat::Config m_config;
    KyBoatSelectorBaseEntity::LightState m_light;
    std::vector<std::string> m_boats, m_drivers, m_skins;
};
