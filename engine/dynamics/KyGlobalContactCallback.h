#pragma once
// Sees every new contact between two rigid bodies before the bodies' own
// callbacks (the collision manager's impacts and scrapes). Physics thread,
// same rules as KyRigidBodyContactCallback.
struct KyContactInfo;

class KyGlobalContactCallback {
public:
    virtual ~KyGlobalContactCallback() = default;
    virtual void onContact(KyContactInfo& info) = 0;
};
