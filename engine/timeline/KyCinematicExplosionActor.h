#pragma once
// Sets off a blast of an "ExplosionDB" type at the actor on every "Start":
// bodies in reach are thrown and told, the type's sound and effect play.
// An unknown type name blasts with the null type (nothing in reach).
#include "KyCinematicActor.h"

#include <string>

class KyCinematicExplosionActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicExplosionActor(); }

    KyCinematicExplosionActor();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void drawLayout(const Ky3dLayoutDrawParams& params) override;

    std::string explosionType;
};
