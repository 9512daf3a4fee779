#pragma once
// A boat as the thrust effects read it: the throttle, where it is, how it
// moves and whether its hull touches the water. Set on an effect's instances
// by the code that creates the effect for a boat (KyPfxBoatLinker), which
// releases the effect before the boat goes away. Read anew every tick.
#include "KyVector3.h"

class KyPfxBoatLink {
public:
    // Effective throttle in [-1, 1] (0 while the boat is disabled).
    virtual float getThrottle() const = 0;
    // The translation of the boat's world matrix.
    virtual KyVector3 getPosition() const = 0;
    // The linear velocity of its rigid body, m/s.
    virtual KyVector3 getLinearVelocity() const = 0;
    // The hull's submerged volume, m^3; below 1.1920929e-7 it is out of the water.
    virtual float getSubmergedVolume() const = 0;

protected:
    ~KyPfxBoatLink() = default;
};
