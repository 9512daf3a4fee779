#pragma once
// Base of the actors with a transform: a transform layer of a cinematic
// that binds the object it stands for at start, pushes the world transform
// to it every advance and releases it at stop. The world helpers compose the
// layer's transform with the cinematic's root transform (row vectors); in a
// timeline that is not a cinematic the root is the identity and the owner
// null.
#include "KyTimelineTransformLayer.h"

class KyCinematic;
class KyEntity;

class KyCinematicActor : public KyTimelineTransformLayer {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyVector3 getWorldPosition() const;
    KyVector3 getWorldVelocity() const;
    KyMatrix getWorldTransform() const;
    KyVector3 getWorldRotation() const;
    KyEntity* getOwnerEntity() const;
    KyCinematic* getCinematic() const;

private:
    KyMatrix rootTransform() const;
};
