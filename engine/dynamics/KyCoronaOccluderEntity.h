#pragma once
// An invisible blocker that only glow occlusion rays see: its rigid body is
// in collision group 4 with mask 0, so boats pass through it and ordinary
// ray tests ignore it, while corona rays (which test groups, not masks)
// stop at it. The body exists from post-load to pre-release and follows the
// entity's transform and scale. Main thread only.
#include "KyEntity.h"

class Ky3dLayoutComponent;
class KyRigidBodyComponent;

class KyCoronaOccluderEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyCoronaOccluderEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    KyRigidBodyComponent* getRigidBody() const { return m_rigidBody; }

private:
    void onTransformChanged();

    Ky3dLayoutComponent* m_layout;
    KyRigidBodyComponent* m_rigidBody;
};
