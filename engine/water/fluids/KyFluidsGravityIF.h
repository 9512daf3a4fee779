#pragma once
// The physics world's gravity as the fluids object reads it once per
// sub-step; the game adapts its physics service to this, tests use fakes.
#include "KyVector3.h"

class KyFluidsGravityIF {
public:
    virtual ~KyFluidsGravityIF() = default;
    virtual KyVector3 getGravity() const = 0;
};
