#pragma once
// Attaches the "Child" entity to the "Parent" entity (optionally to a named
// node of the parent's model) at a fixed offset: turned by "Relative
// Rotation" and placed at "Relative Position" in the parent's frame. The
// child then follows the parent through the parent's attach component,
// exactly like the target of a motion entity, so a child already driven by
// a motion is not attached. "Detach" frees it again; "Attach at Start"
// attaches at post-load and pre-release always detaches. Main thread only.
#include "KyScriptEntity.h"
#include "KyVector3.h"

#include <string>

class KyAttachComponent;
class KyMotionComponent;

class KyAttachEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyAttachEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    void attach();
    void detach();

    bool attachAtStart = false;
    KyVector3 relativePosition;
    KyVector3 relativeRotation;  // radians
    std::string nodeName;

private:
    KyRetVal onAttach(const KyParams& params);
    KyRetVal onDetach(const KyParams& params);
    // False when a reference is unset or either entity lacks its component.
    bool resolve(KyEntity*& parent, KyAttachComponent*& attach, KyMotionComponent*& motion) const;

    KyScriptRef* m_parent;
    KyScriptRef* m_child;
};
