#pragma once
// A boat with its driver for the front-end menus: no physics, no water. The
// owner gives it a configuration (boat, driver, decal, racing number, three
// paint colours), sets where it stands and how far its transform animation
// is shown, and ticks it. The driver is kept busy by a small state machine:
// an action animation, then three or four idles, then another action; a
// skin change plays its own; once the owner takes over ("Custom") the
// machine stays there for good. Both models wear the configuration's paint
// and are drawn where the owner puts them. Main thread only.
#include "KyAabb.h"
#include "KyAnimationEventIF.h"
#include "KyColor.h"
#include "KyFSM.h"
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyUiBoatModelPatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KyAnimatedModelInstance;
class KyAnimatedSkeleton;
class KyAnimationControl;
struct KyGfxDrawParams;

class KyUiBoat final : public KyAnimationEventIF {
public:
    struct Config {
        std::string boat, driver, decal;
        int32_t racingNumber = 0;
        std::string colors[3];
    };
    struct Hooks {
        // The colour of a paint name; false (opaque black) for an unknown one.
        KyHook<bool(const char* name, KyColor& out)> lookupColor{"KyUiBoat.lookupColor"};
    };
    static Hooks& hooks();

    // Loads the driver's "Action", "Idle" and "SkinChange" clips from the
    // driver table's "Default" entry and begins the machine in "Action".
    KyUiBoat();
    ~KyUiBoat();
    KyUiBoat(const KyUiBoat&) = delete;
    KyUiBoat& operator=(const KyUiBoat&) = delete;

    void setConfig(const Config& config);
    // Decal, number and colours equal (boat and driver are not compared).
    bool isSameConfig(const Config& config) const;
    void enableCustomAnims();
    void tickAnimation(float dt);
    void tickFsm(float dt);
    // The boat at the display matrix, the driver at driver offset x display
    // matrix, both at the nearest level of detail.
    void draw(const KyGfxDrawParams& params);
    void onAnimationEvent(uint32_t nameHash, const KyJsonContainer& data) override;

    KyMatrix displayMatrix;
    KyMatrix driverOffset;
    float transformPosition = 0.0f;
    // Colours the boat and the driver model are drawn in (white: as they are).
    KyColor boatTint{255, 255, 255, 255};
    KyColor driverTint{255, 255, 255, 255};
    KyFSM& getStateMachine() { return m_fsm; }

    const Config& getConfig() const { return m_config; }
    const KyAabb& getCollisionBox() const { return m_collisionBox; }
    const KyColor* getPaint() const { return m_paint; }
    KyAnimatedModelInstance* getBoatModel() const { return m_boatModel.get(); }
    KyAnimatedModelInstance* getDriverModel() const { return m_driverModel.get(); }
    const KyUiBoatModelPatch& getBoatPatch() const { return m_boatPatch; }
    const KyUiBoatModelPatch& getDriverPatch() const { return m_driverPatch; }
    // The owner fills the shadow texture matrices of both patches.
    KyUiBoatModelPatch& getBoatPatch() { return m_boatPatch; }
    KyUiBoatModelPatch& getDriverPatch() { return m_driverPatch; }
    int32_t getPaintCount() const { return m_paintCount; }  // repaints so far
    int32_t getBoatLoadCount() const { return m_boatLoads; }
    int32_t getDriverLoadCount() const { return m_driverLoads; }
    int32_t getIdleRepeats() const { return m_idleRepeats; }
    const std::vector<KyAnimationControl*>& getActions() const { return m_actions; }
    const std::vector<KyAnimationControl*>& getIdles() const { return m_idles; }
    const std::vector<KyAnimationControl*>& getSkinChanges() const { return m_skinChanges; }
    // The control playing on the driver now (null when none).
    KyAnimationControl* getPlaying() const { return m_playing; }
    // Lets a driver skeleton stand in for the driver model's (tests, and
    // owners that pose the driver themselves); begins the machine again.
    void setDriverSkeleton(KyAnimatedSkeleton* skeleton);
    KyAnimatedSkeleton* getDriverSkeleton() const { return m_driverSkeleton; }

private:
    void loadList(const char* key, std::vector<KyAnimationControl*>& list);
    void play(const std::vector<KyAnimationControl*>& list);

    Config m_config;
    bool m_hasConfig = false;
    std::unique_ptr<KyAnimatedModelInstance> m_boatModel, m_driverModel;
    KyUiBoatModelPatch m_boatPatch, m_driverPatch;
    KyAnimatedSkeleton* m_boatSkeleton = nullptr;
    KyAnimationControl* m_transform = nullptr;
    KyAnimatedSkeleton* m_driverSkeleton = nullptr;
    KyAabb m_collisionBox;
    KyColor m_paint[3];
    int32_t m_paintCount = 0, m_boatLoads = 0, m_driverLoads = 0;
    std::vector<KyAnimationControl*> m_actions, m_idles, m_skinChanges;
    KyAnimationControl* m_playing = nullptr;
    int32_t m_idleRepeats = 0;
    KyFSM m_fsm;
};
