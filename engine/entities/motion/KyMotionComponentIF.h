#pragma once
// Implemented by entity types that motion entities and attach parents move.
// The motion entity is passed as a KyEntity.
class KyEntity;

class KyMotionComponentIF {
public:
    // Apply the motion component's transform and velocities to the entity.
    virtual void onMotionUpdate() = 0;
    virtual void onMotionActivate(KyEntity* motion) = 0;
    virtual void onMotionDeactivate(KyEntity* motion) = 0;

protected:
    ~KyMotionComponentIF() = default;
};
