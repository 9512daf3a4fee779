#pragma once
// A slalom gate: a floating buoy that a boat must pass on its own side
// ("Is Left Hand Gate": the boat keeps the gate on its left, i.e. passes
// to the gate's left looking along its forward axis; otherwise to its
// right). "NextGate" chains the course; "Gate Lookahead" says how many
// gates from this one on are lit at a time. The gate registers with the
// track manager when it enters play and records its forward (Y) axis then.
//
// The buoy is a dynamic body (group 2, all groups) that bobs on the water
// as one sphere and can be tethered where it was shown (KyBuoyForces, per
// physics sub-step on the worker). A lit gate glows, shows its mini-map
// icon ("LeftGate" or "RightGate") and plays its label, a UI cinematic
// drawn at the buoy's point on the screen, from the time it was lit. A
// gate that sinks below Z -1000 hides. Main thread, except onDynamicsStep
// and onContact.
#include "KyBuoyForces.h"
#include "KyBuoyGlow.h"
#include "KyDynamicPropEntity.h"
#include "KyDynamicsStepCallback.h"
#include "KyRigidBodyContactCallback.h"
#include "KyTrackManager.h"
#include "KyVector3.h"

class KyCamera;
class KyComponent;
class KyScriptRef;
class KyUICinematicIF;
struct KyGfxDrawParams;

class KySlalomGateEntity : public KyDynamicPropEntity,
                           public KyDynamicsStepCallback,
                           public KyRigidBodyContactCallback,
                           public KySlalomGateIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr float kLowestZ = -1000.0f;
    // Extended body flags: skipped by the boats' wall ray test (1), told of
    // explosions (8).
    static constexpr uint32_t kBodyFlags = 1u | 8u;

    KySlalomGateEntity();
    ~KySlalomGateEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;
    void show() override;
    void hide() override;
    void tickDecision(float dt);

    // Physics worker.
    void onDynamicsStep(float fixedStep) override;
    bool onContact(KyContactInfo&) override { return true; }

    // The first call resolves "NextGate" (null when unconnected or not a
    // gate); every later call answers the same.
    KySlalomGateIF* getNextGate() const override;
    KySlalomGateEntity* getNextGateEntity() const;

    bool isLeftHandGate() const { return m_leftHand; }
    int32_t getLookahead() const { return m_lookahead; }
    // The horizontal unit forward axis recorded on entering play.
    const KyVector3& getForward() const { return m_forward; }
    KyVector3 getPosition() const;

    bool isActive() const { return m_active; }
    // Lit: remembers the game time, starts the label and sets the icon; dark:
    // stops the label and removes the icon.
    void setActive(bool active);
    double getActivationTime() const { return m_activationTime; }
    bool hasStepCallback() const { return m_stepCallback; }

    // Model, glow, then the label for the pass of `params`.
    void draw(const KyGfxDrawParams& params);
    // The label's alpha at distance `d` from the eye; negative where it is
    // not drawn (nearer than the near distance).
    float labelAlpha(float d) const;
    // Brings the label to the time since the gate was lit (clamped to its
    // length), restarting it when it ran ahead; nothing without a label.
    void syncLabel(double gameTime);
    // Where the last drawn label went: the offset from the screen centre in
    // UI units, its depth and alpha.
    struct LabelPlacement {
        float x = 0.0f, y = 0.0f, depth = 0.0f, alpha = 0.0f, scale = 1.0f;
        bool drawn = false;
    };
    const LabelPlacement& getLabelPlacement() const { return m_label; }
    KyUICinematicIF* getLabel() const { return m_cinematic; }

    KyBuoyForces buoy;
    float arNearDrawDist = 10.0f;
    float arNearFadeDist = 10.0f;
    bool arWorldScale = false;
    float arWorldDist = 50.0f;
    KyVector3 arOffset;
    KyBuoyGlow glow;

private:
    void drawLabel(const KyGfxDrawParams& params);

    KyScriptRef* m_next;
    bool m_leftHand = false;
    int32_t m_lookahead = 2;
    bool m_active = false;
    double m_activationTime = 0.0;
    bool m_stepCallback = false;
    KyVector3 m_forward{0.0f, 1.0f, 0.0f};
    mutable bool m_nextResolved = false;
    mutable KySlalomGateEntity* m_nextCache = nullptr;
    KyUICinematicIF* m_cinematic = nullptr;
    float m_labelTime = 0.0f;  // where the label was last advanced to
    LabelPlacement m_label;
};
