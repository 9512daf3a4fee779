#pragma once
// The physics service's world gravity as the fluids object reads it; zero
// while no physics service runs.
#include "KyFluidsGravityIF.h"

class KyDynamicsFluidsGravity final : public KyFluidsGravityIF {
public:
    KyVector3 getGravity() const override;
};
