#pragma once
// A slalom gate: a floating marker that a boat must pass on its own side
// ("Is Left Hand Gate": the boat keeps the gate on its left, i.e. passes
// to the gate's left looking along its forward axis; otherwise to its
// right). "NextGate" chains the course; "Gate Lookahead" says how many
// gates from this one on are lit at a time. The gate registers with the
// track manager when it enters play and records its forward (Y) axis
// then. Lit or dark is a flag the slalom game sets; the gate's effect and
// its mini-map marker follow with the particle and HUD work. Main thread
// only.
#include "KyEntity.h"
#include "KyTrackManager.h"
#include "KyVector3.h"

class KyScriptComponent;
class KyScriptRef;

class KySlalomGateEntity : public KyEntity, public KySlalomGateIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KySlalomGateEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    KySlalomGateIF* getNextGate() const override;
    KySlalomGateEntity* getNextGateEntity() const;
    KyScriptComponent* getScript() const { return m_script; }

    bool isLeftHandGate() const { return m_leftHand; }
    int32_t getLookahead() const { return m_lookahead; }
    // The horizontal unit forward axis recorded on entering play.
    const KyVector3& getForward() const { return m_forward; }
    KyVector3 getPosition() const;

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

private:
    KyScriptComponent* m_script;
    KyScriptRef* m_next;
    bool m_leftHand = false;
    int32_t m_lookahead = 1;
    bool m_active = false;
    KyVector3 m_forward{0.0f, 1.0f, 0.0f};
};
