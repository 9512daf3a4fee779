#pragma once
// A running boat spring: pulls its pattern instance's particles toward the
// linked boat each tick.
#include "KyPfxProcessInstance.h"

class KyPfxBoatLink;

class KyPfxBoatSpringConstraintInstance final : public KyPfxProcessInstance {
public:
    void tick(float dt, bool ui) override;

    // Not owned; null targets the origin at rest.
    KyPfxBoatLink* boat = nullptr;
};
