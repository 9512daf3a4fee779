#pragma once
// What the game's props do when they break or are hit: the effect and the
// sound at the prop, the colour its pieces take, and the breaking boat's pad
// vibration. Main thread.
#include "KyColor.h"

#include <string>

class Ky3dDrawStaticModelComponent;
class KyEntity;
struct KyMatrix;
class KyRigidBody;
struct KyVector3;

class KyPropEffects {
public:
    // Starts the named particle effect at `world` (its scale and velocity
    // given); false when the name is empty, names no effect or the pool is full.
    static bool startEffect(const std::string& name, const KyMatrix& world, float scale, const KyVector3& velocity);
    // The named audio event once at `position` with its own volume and
    // distances; nothing for an empty name.
    static void playSound(const std::string& name, const KyVector3& position);
    // The static model's drawn colour: ambient x (1 - w) + colour x w, w the
    // model's shadow weight.
    static KyColor drawnColor(const Ky3dDrawStaticModelComponent& model);
    // True when the entity is a boat.
    static bool isBoat(const KyEntity* entity);
    // Hands `amount` to the boat's driver as pad vibration; nothing for
    // anything but a boat.
    static void vibrate(KyEntity* boat, float amount);
    // The model's shadow weight from the baked shade under `position` (10 m
    // down); a hit without a shade value keeps the current weight.
    static void applyCollisionLighting(Ky3dDrawStaticModelComponent& model, const KyVector3& position);
    // The largest of the three scale factors (effects take one scale).
    static float uniformScale(const KyVector3& scale);
    // The body's linear velocity.
    static KyVector3 velocityOf(const KyRigidBody& body);
};
