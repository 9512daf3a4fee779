#pragma once
// A flock of small birds: up to kMaxFlockers plain records steered once a
// frame by sampled boids rules (separation, alignment, cohesion and a pull
// back into the box "FlockBounds" around the entity), drawn as animated
// camera-facing sprites, all birds of a view in one translucent command.
//
// Velocities are in metres per 1/60 s step and scaled by the frame step.
// Perched birds sit still until a flying neighbour frightens them; a
// frightened bird ignores the box until its "Frightened Time" has passed
// and then swarms. The flock is not updated while no viewport's camera sees
// it. Random numbers come from the engine's shared generator. Main thread
// only (the sprite callback runs on the drawing thread from a copy).
#include "KyAabb.h"
#include "KyColor.h"
#include "KyEntity.h"
#include "KyMatrix.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <string>
#include <vector>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyScriptComponent;
class KyTextureAsset;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;

class KyFlockEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int32_t kMaxFlockers = 1024;
    // Samples looked at per flocker and update.
    static constexpr int32_t kMaxSamples = 10;
    static constexpr float kBoundingRadius = 0.2f;
    static constexpr float kMphToMetresPerSecond = 0.44704f;
    static constexpr float kPlacementDrop = 30.0f;  // metres searched below a perched bird

    enum State : int32_t { kPerched = 0, kSwarming = 1, kSwimming = 2, kMigrating = 3, kFrightened = 4 };

    struct Flocker {
        float boundingRadius = kBoundingRadius;
        int32_t frame = 0;
        float frameTime = 0.1f;
        float frameTimer = 0.0f;
        int32_t frameCount = 4;
        KyColor color{0, 0, 0, 255};
        float scale = 1.0f;
        float maxSteeringForce = 0.2f;
        float minSeparation = 5.0f;
        float neighborhoodRadius = 10.0f;
        float speed = 0.0f;   // m/s
        KyVector3 velocity;   // metres per 1/60 s step
        KyVector3 steering;   // accumulator, cleared after each move
        KyMatrix orientation; // translation = position
        int32_t state = kSwarming;
        float frightenedUntil = 0.0f;  // game seconds; 0 = none
        float frightenedTime = 3.0f;

        KyVector3 getPosition() const { return orientation.getTranslation(); }
    };

    // One bird as the sprite callback draws it.
    struct Sprite {
        float x, y, z;
        int32_t frame;
        KyColor color;
        float scale;
    };

    KyFlockEntity();
    ~KyFlockEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onGameInitialize() override;
    void onGameRelease() override;
    void onPostLoad() override;
    void onPreRelease() override;

    // "Decision" phase, frame step `dt` in seconds.
    void tickDecision(float dt);
    // Script input: one random bird becomes frightened.
    void scareBirds();
    // Deletes every flocker and builds the flock again ("Flocker Count" watcher).
    void buildFlock();

    // The sprites of one view: the birds whose bounding sphere the view sees.
    void collectSprites(const KyGfxDrawParams& params, std::vector<Sprite>& out) const;
    void draw(const KyGfxDrawParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);
    // Atlas row of frame f of n: v from 1 - (f + 1) / n to 1 - f / n.
    static void frameRows(int32_t frame, int32_t frameCount, float& v0, float& v1);

    const std::vector<Flocker>& getFlockers() const { return m_flockers; }
    std::vector<Flocker>& getFlockers() { return m_flockers; }
    const KyAabb& getFlockBounds() const { return m_bounds; }
    bool isPlaced() const { return m_placed; }
    Ky3dDrawComponent* getDrawComponent() const { return m_draw; }
    KyScriptComponent* getScript() const { return m_script; }
    KyTextureAsset* getTexture() const { return m_texture; }

    float minSpeed = 50.0f;  // mph
    float maxSpeed = 60.0f;  // mph
    int32_t flockerCount = 128;
    KyVector3 flockBounds{100.0f, 100.0f, 50.0f};
    float minSeparation = 5.0f;
    float neighborhoodRadius = 10.0f;
    float horizontalness = 0.5f;
    int32_t initialState = kSwarming;
    KyVector3 placementPos{0.0f, 0.0f, 0.0f};
    KyVector2 placementBounds{0.0f, 0.0f};
    bool placementCollisionTest = true;
    float frightenedTime = 3.0f;
    std::string birdTexture;
    KyColor birdColor1{0, 0, 0, 255};
    KyColor birdColor2{0, 0, 0, 255};
    float birdScaleMin = 0.9f;
    float birdScaleMax = 1.1f;
    float animFrameTime = 0.1f;
    int32_t numAnimFrames = 4;
    float maxSteeringForce = 0.2f;
    float boundaryWeight = 0.1f;
    float boundaryLookaheadTime = 0.2f;

private:
    void start();
    void stop();
    void placeOnGround();
    bool isSeen() const;
    void flockingSteering(Flocker& f, float desiredSpeed);
    void boundarySteering(Flocker& f) const;
    static float gameTime();

    std::vector<Flocker> m_flockers;
    KyAabb m_bounds;
    KyTextureAsset* m_texture = nullptr;
    Ky3dDrawComponent* m_draw;
    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    bool m_placed = false;
    bool m_ticking = false;
};
