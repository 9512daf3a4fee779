#pragma once
// A body's own contact handler (boats, props, ramps, gates). Runs on the
// physics thread inside the step: it may record what happened for its
// owner's next main-thread tick and change the record's friction, but must
// not add or remove bodies or constraints.
struct KyContactInfo;

class KyRigidBodyContactCallback {
public:
    virtual ~KyRigidBodyContactCallback() = default;
    // The answers of both bodies are combined by AND; the physics library
    // ignores the result.
    virtual bool onContact(KyContactInfo& info) = 0;
};
