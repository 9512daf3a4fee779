#pragma once
// The accelerometer of a platform without one: always at rest.
#include "KyAccel.h"

class KyStubAccel final : public KySystemComponentT<KyStubAccel, KyAccel> {
public:
    static constexpr const char* kComponentName = "KyStubAccel";

    // The zero vector, and success.
    bool getAcceleration(KyVector3& out) const override {
        out = KyVector3(0.0f, 0.0f, 0.0f);
        return true;
    }
};
