#pragma once
// The driver of an opponent boat ("DriverType" "AI"): every decision tick
// it follows its racing plan with a look-ahead point on the racing line,
// bends that point round other boats found by ray tests (cast in
// "Decision", while the physics world is idle), compares its speed with
// the target speed its AI instance works out and writes throttle, steering
// and boost. It boosts when chasing a human, when catching up and for a
// perfect start at the lights. Main thread only.
#include "KyDriverEntity.h"
#include "KyDriverStunts.h"
#include "KyEventMap.h"
#include "KyJsonContainer.h"
#include "KyMatrix.h"
#include "KyTrackPlan.h"
#include "KyVector3.h"

#include <cstdint>
#include <string>

class KyAiInstance;
class KyTrackSector;

class KyAiDriver : public KyDriverEntity, public KyTrackPlan::Owner {
public:
    static constexpr float kNoOverride = 999.0f;
    static constexpr int32_t kPlanLength = 8;

    explicit KyAiDriver(KyBoatEntity& boat);
    ~KyAiDriver() override;

    // Registers "AI" with the boat entity's driver types.
    static void registerDriverType();

    // The controls, then the character's own tick.
    void tick(float dt) override;
    bool isAi() const override { return true; }
    bool isLocal() const override { return true; }
    bool isStuntRunning() const override { return m_stunts.isActive(); }
    // A crash ends the running stunt before the ragdoll takes over.
    void startRagdoll() override {
        m_stunts.onRagdoll();
        KyDriverEntity::startRagdoll();
    }
    int32_t getCheckpointIndex() const override { return m_checkpointIndex; }
    void setCheckpointIndex(int32_t index) { m_checkpointIndex = index; }

    // KyTrackPlan::Owner
    KyVector3 getLinearVelocity() const override;

    void setAiInstance(KyAiInstance* instance);
    KyAiInstance* getAiInstance() const { return m_instance; }
    void restartPlan(KyTrackSector* sector);
    // The plan's new first sector; null without an instance.
    KyTrackSector* advancePlan();
    // Null unless the AI manager is racing; else the plan's first sector.
    KyTrackSector* getCurrentSector() const;
    KyTrackPlan& getPlan() { return m_plan; }
    const KyTrackPlan& getPlan() const { return m_plan; }

    void setHintedSpeed(float speed) { m_hintedSpeed = speed; }
    float getHintedSpeed() const { return m_hintedSpeed; }
    float getCurrentSpeed() const { return m_currentSpeed; }
    float getTargetSpeed() const { return m_targetSpeed; }
    const KyVector3& getTargetPoint() const { return m_targetPoint; }
    void setTargetPoint(const KyVector3& p) { m_targetPoint = p; }
    const KyMatrix& getPreviousMatrix() const { return m_previousMatrix; }
    void setChaseTarget(KyBoatEntity* target) { m_chaseTarget = target; }
    KyBoatEntity* getChaseTarget() const { return m_chaseTarget; }
    // A value in [-1, 1] replaces the throttle for one tick.
    void setThrottleOverride(float throttle) { m_throttleOverride = throttle; }
    float getThrottleOverride() const { return m_throttleOverride; }
    float getAvoidanceRadius() const { return m_avoidanceRadius; }
    float getYawControl() const { return m_yawControl; }
    float getThrottleControl() const { return m_throttleControl; }
    bool getBoostControl() const { return m_boostControl; }
    float getStuntChance() const { return m_stuntChance; }
    int32_t getStuntLevel() const;

    // Steering towards the target and throttle for the target speed; only
    // when dt > 0.
    virtual void computeControls(const KyVector3& position, const KyVector3& forward, const KyVector3& target,
                                 float currentSpeed, float targetSpeed, float dt);
    // In the air: once per jump, at a start time drawn between the "AI"
    // constants' minimum and maximum, a boat high and fast enough upwards
    // tries a stunt of its skill's stunt level (always without a local
    // human racing, else by its stunt chance). Reset on the water.
    virtual void updateStunt(float dt);
    KyDriverStunts& getStunts() { return m_stunts; }
    const KyDriverStunts& getStunts() const { return m_stunts; }
    float getStuntStartTime() const { return m_stuntStartTime; }
    bool isStuntDecided() const { return m_stuntDecided; }
    void setStuntWindow(float minStart, float maxStart, float height, float vertSpeed) {
        m_stuntMinStart = minStart;
        m_stuntMaxStart = maxStart;
        m_stuntHeight = height;
        m_stuntVertSpeed = vertSpeed;
    }
    // The look-ahead point on the plan's racing line for a boat at `position`.
    void computeLookAhead(const KyVector3& position);
    // Moves the target point round what the ray towards it hits.
    void avoidObstacles(const KyVector3& position);
    // The perfect-start draw at the "Start" light.
    void onStartLight(const std::string& event);
    // "SkillLevels"[skill] of the "AI" constants (null when absent).
    const KyJsonContainer* getSkillLevel() const;
    // Replaces the "AI" constants read at construction.
    void setAiConstants(const KyJsonContainer& constants) { m_aiConstants = constants; }

protected:
    // Writes the boat's controls for this tick.
    void drive(float dt);
    // Look-ahead, avoidance, boosts and controls while driving.
    void steer(const KyVector3& position, const KyVector3& forward, float dt);
    KyAiInstance* m_instance = nullptr;
    KyTrackPlan m_plan;
    KyEventMap m_events;
    float m_avoidanceRadius = 0.0f;
    float m_hintedSpeed = 0.0f;
    float m_currentSpeed = 0.0f;
    float m_angleToTarget = 0.0f;
    KyVector3 m_targetPoint;
    float m_targetSpeed = 0.0f;
    KyBoatEntity* m_chaseTarget = nullptr;
    KyMatrix m_previousMatrix;
    float m_throttleControl = 0.0f, m_yawControl = 0.0f;
    bool m_boostControl = false;
    float m_throttleOverride = kNoOverride;
    float m_stuntVertSpeed, m_stuntHeight;
    float m_stuntMinStart = 0.0f, m_stuntMaxStart = 0.0f;
    float m_stuntChance = 100.0f;
    float m_stuntStartTime = -1.0f;
    bool m_stuntDecided = false;
    KyDriverStunts m_stunts;
    int32_t m_checkpointIndex = -1;
    KyJsonContainer m_aiConstants;
};
