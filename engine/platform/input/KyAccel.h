#pragma once
// The accelerometer: the device's acceleration, for steering by tilt.
#include "KySystemComponent.h"
#include "KyVector3.h"

class KyAccel : public KySystemComponent {
public:
    bool init() { return true; }
    // False when no reading could be had.
    virtual bool getAcceleration(KyVector3& out) const = 0;
};
