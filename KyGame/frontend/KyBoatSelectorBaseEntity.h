#pragma once
// The front-end widget on which the player picks a boat and a driver: a live
// preview of the boat with its driver in a rectangle of the screen (its own
// viewport, camera and light), turned on a turntable by a drag on the boat
// or the "UIRotate" axis, its transform toggled by a tap; script requests
// and the thumbnail strips step through the game's boat and driver lists.
// The current boat's name, description, unlock text and stats are published
// as text macros and the "OnBoatSelectorBoatChange" broadcast, the skin as
// "OnBoatSelectorSkinChange"; locked entries are tinted. What is locked,
// which stats, decal and colours show, which entries come first and what
// "Accept" stores are the subclasses'. An empty boat or driver list leaves
// requests and taps without effect and draws nothing. Main thread only.
#include "KyBoatSelectorThumbListEntity.h"
#include "KyCamera.h"
#include "KyColor.h"
#include "KyEntity.h"
#include "KyHook.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUiBoat.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cstdint>
#include <string>
#include <vector>

class KyParams;
class KyScriptComponent;

class KyBoatSelectorBaseEntity : public KyEntity, public KyBoatSelectorThumbListEntity::ThumbIF {
public:
    static const KyTypeRecord kTypeRecord;
    // The turntable's angle at construction, radians (5 pi / 4).
    static constexpr float kStartAngle = 3.9269909f;
    static constexpr float kDegToRad = 0.017453292f;

    struct Hooks {
        // The "UIRotate" axis of the active control method's pad.
        KyHook<float()> rotateAxis{"KyBoatSelectorBaseEntity.rotateAxis"};
    };
    static Hooks& hooks();

    struct Stats {
        int32_t maxLevel = 0, accel = 0, speed = 0, handling = 0, boost = 0;
    };
    struct LightState {
        KyColor ambient{51, 51, 51, 255};
        KyColor second{128, 128, 128, 255};
        float position[4] = {0.0f, 0.0f, 100.0f, 0.0f};
        float direction[4] = {0.0f, 0.0f, -1.0f, 0.0f};
        KyColor front{204, 204, 204, 255};
        KyColor back{64, 64, 64, 255};
        KyColor specular{255, 255, 255, 255};
        KyColor fourth{192, 192, 192, 255};
    };

    // The preview light with the "UI" object of ConstantDB applied
    // ("UIBoatAmbientColor", "UIBoatDirectionalColor", "UIBoatBackColor",
    // "UIBoatSpecularColor" and "UIBoatLightAngles" in degrees).
    static LightState loadLightState();
    // Queues the light's constants on the render queue.
    static void submitLightState(const LightState& light);

    KyBoatSelectorBaseEntity();
    ~KyBoatSelectorBaseEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Binds the strips, copies the game's boat and driver lists and checks
    // the owned-boat achievements; the subclass then selects its first
    // boat and driver.
    void onPostLoad() override;

    virtual bool isBoatLocked(const std::string& boat) const;
    virtual bool isDriverLocked(const std::string& driver) const;
    virtual Stats getBoatStats(const std::string& boat) const;
    virtual void getBoatDecal(const std::string& boat, std::string& decal, int32_t& number) const;
    virtual void getBoatColors(const std::string& boat, std::string colors[3]) const;
    virtual void accept() {}
    virtual void onRevert() {}
    // The "OnUITick" handler; dt is the first float of the parameters.
    virtual void tick(const KyParams& params);

    // ThumbIF: the boat strip lists the boats, the driver strip the drivers.
    int32_t getItemCount(const KyBoatSelectorThumbListEntity* strip) const override;
    int32_t getSelectedIndex(const KyBoatSelectorThumbListEntity* strip) const override;
    bool isItemLocked(const KyBoatSelectorThumbListEntity* strip, int32_t index) const override;
    void onItemSelected(const KyBoatSelectorThumbListEntity* strip, int32_t index) override;

    // Out-of-range indices are ignored.
    void selectBoat(int32_t index);
    void selectDriver(int32_t index);
    // "Revert": back to the entry's boat and driver, then onRevert.
    void revert();

    void tickFrame(float dt);
    void tickTurntable(float dt);
    void tickTransform(float dt);
    void updateDisplayBoat(float dt);
    void updateCamera();
    // "Boat Rect" in display fractions (anchored, through the UI's display matrix).
    KyRect getBoatViewport() const;
    // index: touch index; phase 0 down, 1 up, 2 move; at: normalised UI point.
    void onUITouch(int32_t index, int32_t phase, const KyVector2& at);
    void onUIDraw();

    int32_t getBoatIndex() const { return m_boatIndex; }
    int32_t getDriverIndex() const { return m_driverIndex; }
    int32_t getEntryBoatIndex() const { return m_entryBoatIndex; }
    int32_t getEntryDriverIndex() const { return m_entryDriverIndex; }
    const std::vector<std::string>& getBoatNames() const { return m_boatNames; }
    const std::vector<std::string>& getDriverNames() const { return m_driverNames; }
    // The current boat's or driver's name; empty without one.
    std::string getBoatName() const;
    std::string getDriverName() const;
    float getTargetAngle() const { return m_targetAngle; }
    float getCurrentAngle() const { return m_currentAngle; }
    float getAngularVelocity() const { return m_angularVelocity; }
    int32_t getDragState() const { return m_dragState; }
    bool isTransformed() const { return m_transform; }
    bool isVisible() const { return m_visible; }
    const LightState& getLightState() const { return m_light; }
    const KyCamera& getCamera() const { return m_camera; }
    KyUiBoat& getDisplayBoat() { return m_displayBoat; }
    const KyUiBoat::Config& getDisplayConfig() const { return m_config; }
    KyScriptComponent* getScript() const { return m_script; }
    // Tests and tools may set the lists directly.
    void setNames(const std::vector<std::string>& boats, const std::vector<std::string>& drivers) {
        m_boatNames = boats;
        m_driverNames = drivers;
    }

protected:
    // The boat strip and driver strip resolved from the script references
    // (null when unresolved).
    KyBoatSelectorThumbListEntity* boatStrip() const;
    KyBoatSelectorThumbListEntity* driverStrip() const;
    // A name's index in a list; 0 when absent.
    static int32_t indexOf(const std::vector<std::string>& names, const std::string& name);
    // "Transform Time" of the shown boat, else of BoatDB "Default", else 1.
    float getTransformTime() const;
    void bindStrip(const char* ref);
    // Selects the profile's current boat and driver (index 0 when a name is
    // not in its list).
    void selectProfileStart();

    KyScriptComponent* m_script;
    bool m_visible = true;
    KyRect m_boatRect{0.0f, 0.0f, 1620.0f, 1080.0f};
    KyRect m_touchRect{700.0f, 100.0f, 800.0f, 800.0f};
    KyUIAnchor m_anchor;
    KyVector3 m_cameraOffset{0.0f, -8.0f, 3.0f};
    KyVector3 m_cameraTarget{-1.0f, 0.0f, -0.5f};
    float m_cameraFov = 30.0f;
    float m_idleSpeed = 0.5f;
    float m_dragSpeed = 2.0f;
    float m_dragThreshold = 10.0f;
    KyColor m_lockedColor{128, 128, 128, 64};

    std::vector<std::string> m_boatNames, m_driverNames;
    int32_t m_boatIndex = -1, m_driverIndex = -1;
    int32_t m_entryBoatIndex = -1, m_entryDriverIndex = -1;
    KyUiBoat m_displayBoat;
    KyUiBoat::Config m_config;
    KyCamera m_camera;
    LightState m_light;

    float m_targetAngle = kStartAngle, m_currentAngle = kStartAngle, m_dragStartAngle = kStartAngle;
    float m_angularVelocity = 0.5f;
    int32_t m_dragState = 0;  // 0 idle, 1 pressed, 2 turning
    bool m_touchWentDown = false, m_touching = false, m_touchReleased = false;
    KyVector2 m_touchStart{0.0f, 0.0f}, m_touchPoint{0.0f, 0.0f};
    bool m_nextBoat = false, m_prevBoat = false, m_nextDriver = false, m_prevDriver = false;
    bool m_transform = false;
};
