#pragma once
// A gate across the water for laying out a course: a horizontal line
// through the entity's position along its local X axis, as wide as its X
// scale. "NextA" (main) and "NextB" (alternative) chain the gates; flags mark
// the start, checkpoints, lap points and the finish. The waypoint holds no
// graph: it registers with the track manager when its project initialises,
// and the manager builds the sectors from the chain. Main thread only.
#include "KyEntity.h"
#include "KyVector3.h"

class Ky3dLayoutComponent;
class KyScriptComponent;
class KyScriptRef;
struct Ky3dLayoutDrawParams;

class KyAiWaypointEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyAiWaypointEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Normalises the branch probabilities and registers with the track manager.
    void onPostLoad() override;

    KyVector3 getLeftPoint() const;
    KyVector3 getRightPoint() const;
    KyVector3 getLinePoint() const;
    // The unit X axis of the world transform (the gate's direction, left to right).
    KyVector3 getAxisX() const;
    // The unit Y axis (the gate's forward normal).
    KyVector3 getAxisY() const;
    // "Speed Hint" in m/s (data is miles per hour); <= 0 means no hint.
    float getSpeedHint() const { return m_speedHint * 0.44704f; }
    bool isStart() const { return m_start; }
    bool isCheckPoint() const { return m_checkPoint; }
    bool isLapPoint() const { return m_lapPoint; }
    bool isFinish() const { return m_finish; }
    bool isRecoveryAllowed() const { return m_allowRecovery; }
    float getCheckPointWidth() const;
    float getCheckPointHeight() const;
    float getBranchAProbability() const { return m_branchA; }
    float getBranchBProbability() const { return m_branchB; }
    float getLeftRightRatio() const { return m_ratio; }
    KyAiWaypointEntity* getNextA() const;
    KyAiWaypointEntity* getNextB() const;
    KyScriptComponent* getScript() const { return m_script; }

    // Nothing unless both successors are connected; else stores and
    // normalises a and b and pushes them into the sectors ending at each
    // successor.
    void setBranchProbabilities(float a, float b);
    void setRecoveryAllowed(bool allowed) { m_allowRecovery = allowed; }

    void drawLayout(const Ky3dLayoutDrawParams& params);

private:
    void normaliseProbabilities();

    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    KyScriptRef* m_nextA;
    KyScriptRef* m_nextB;
    float m_ratio = 0.0f;
    float m_speedHint = 0.0f;
    bool m_start = false;
    bool m_checkPoint = false;
    bool m_lapPoint = false;
    bool m_finish = false;
    bool m_allowRecovery = true;
    float m_checkPointWidth = 1.0f;
    float m_checkPointHeight = 1.0f;
    float m_branchA = 1.0f;
    float m_branchB = 0.0f;
};
