#pragma once
// The visible side of a boat: its "Build" tick (light from the water under
// it, tint and effect colours, the model's pose, the driver's animation,
// draw bounds, and the boost, speed, soaring and draft levels with the
// drafting sound), the draw and shadow callbacks that choose the animated or
// the static model by distance, and the paint on its model patch.
//
// The build tick and the draw callbacks run on the main thread while the
// next physics step may run. They never touch the body: the boat hands
// over a Snapshot in "Decision" (velocity, submersion and clearance, taken
// while the world is idle), and the model matrix is the entity transform,
// which only "DynamicsSync" writes.
#include "KyAabb.h"
#include "KyAudioEvent.h"
#include "KyColor.h"
#include "KyBoatModelSet.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cfloat>
#include <memory>
#include <string>

class Ky3dDrawComponent;
class KyAnimatedModelInstance;
class KyAnimatedSkeleton;
class KyAnimationControl;
class KyBoatEntity;
class KyJsonContainer;
class KyStaticModelInstance;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class KyBoatVisual {
public:
    // Copied from the body in the decision tick.
    struct Snapshot {
        KyVector3 velocity;             // body linear velocity, m/s
        float submergedVolume = 0.0f;   // m^3
        float submergedFraction = 0.0f;  // of the fluids mesh
        float lowestClearance = FLT_MAX;  // m above the water
        float animSteering = 0.0f;        // the driver's, for the turn pose
        float throttle = 0.0f;            // effective, [-1, 1]
    };

    explicit KyBoatVisual(KyBoatEntity& boat);
    ~KyBoatVisual();
    KyBoatVisual(const KyBoatVisual&) = delete;
    KyBoatVisual& operator=(const KyBoatVisual&) = delete;

    // A BoatDB entry's "Animated Model", "Static Model", "Static Model Start
    // Distance", "Draw Distance", "Turn Anim" and "Pfx"/"BoostEffects";
    // absent keys keep their values.
    void load(const KyJsonContainer& entry);
    // Loads the named models (after the entries were read).
    void loadModels();
    // "Graphics"/"Ambient Color" and "Diffuse Color", "Boat"/"DraftingSfx"
    // of the constants database.
    void readConstants(const KyJsonContainer& constantDB);

    // In play: the build tick registered, the draw component shown.
    void enterPlay();
    void leavePlay();
    void hide();

    void setSnapshot(const Snapshot& snapshot) { m_snapshot = snapshot; }
    void tickBuild(float dt);
    void draw(const KyGfxDrawParams& params);
    void drawShadow(const KyGfxDrawShadowParams& params);
    // The boat's effective paint on the models and the driver.
    void applyPaint();

    // round(a (1 - f) + d f) per channel.
    static KyColor tint(const KyColor& ambient, const KyColor& diffuse, float shadowFactor);

    Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    KyAnimatedModelInstance& getAnimatedModel() const { return m_models.getAnimatedModel(); }
    KyStaticModelInstance& getStaticModel() const { return m_models.getStaticModel(); }
    KyBoatModelSet& getModels() { return m_models; }
    const KyColor& getTintColor() const { return m_tint; }
    const float* getEffectColor() const { return m_effectColor; }
    float getLightValue() const { return m_lightValue; }
    float getShadowFactor() const { return m_shadowFactor; }
    float getBoostLevel() const { return m_boostLevel; }
    float getSpeedRatio() const { return m_speedRatio; }
    float getSoaringLevel() const { return m_soaringLevel; }
    float getDraftLevel() const { return m_draftLevel; }
    bool hasDraftingSound() const { return m_draftingSound.getInstance() != nullptr; }
    // Which model the last normal pass drew: 0 none, 1 animated, 2 static.
    int getLastDrawn() const { return m_lastDrawn; }
    int getLastShadow() const { return m_lastShadow; }

    std::string animatedModelName, staticModelName, turnAnimation;
    float staticModelStartDistance = FLT_MAX;
    float drawDistance = FLT_MAX;
    bool hasBoostEffects = false;
    KyColor ambientColor{128, 128, 128, 255};
    KyColor diffuseColor{255, 255, 255, 255};
    // Empty: the boat has no drafting sound; only a local racer plays it.
    std::string draftingSfx;

private:
    void updateLighting();
    void updateLevels(float dt);

    KyBoatEntity& m_boat;
    std::unique_ptr<Ky3dDrawComponent> m_draw;
    KyBoatModelSet m_models;
    Snapshot m_snapshot;
    KyColor m_tint{255, 255, 255, 255};
    float m_effectColor[4] = {1, 1, 1, 1};
    float m_lightValue = 1.0f;
    float m_shadowFactor = 1.0f;
    float m_boostLevel = 0.0f;
    float m_speedRatio = 0.0f;
    float m_soaringLevel = 0.0f;
    float m_draftLevel = 0.0f;
    KyAudioEvent m_draftingSound;
    bool m_inPlay = false;
    int m_lastDrawn = 0;
    int m_lastShadow = 0;
};
