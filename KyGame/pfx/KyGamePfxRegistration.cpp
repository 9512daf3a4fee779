/*
 * Adds one particle pattern class and five process classes to the type table, each with its class
 * name, a readable label and its create function.
 */
#include "KyGamePfxRegistration.h"

#include "KyPfxBoatSpringConstraint.h"
#include "KyPfxBoatThrustGeomPattern.h"
#include "KyPfxEmitBoatHull.h"
#include "KyPfxEmitBoatThrustQuadFountain.h"
#include "KyPfxEmitGeomFountain.h"
#include "KyPfxEmitRagdollSplashQuadFountain.h"
#include "KyTypeRegistry.h"

void registerGamePfxTypes(KyTypeRegistry& r) {
    r.addPfxPattern("KyPfxBoatThrustGeomPattern", "Boat Thrust Geom", &KyPfxBoatThrustGeomPattern::create);
    // The first string names the pattern the process belongs to, here the one added just above, so
    // a rename has to change both.
    r.addPfxProcess("KyPfxBoatThrustGeomPattern", "KyPfxEmitGeomFountain", "Emit Fountain", &KyPfxEmitGeomFountain::create);
    r.addPfxProcess("KyPfxQuadPattern", "KyPfxEmitBoatHull", "Emit Boat Hull", &KyPfxEmitBoatHull::create);
    r.addPfxProcess("KyPfxQuadPattern", "KyPfxEmitBoatThrustQuadFountain", "Emit Boat Thrust Quad Fountain",
                    &KyPfxEmitBoatThrustQuadFountain::create);
    r.addPfxProcess("KyPfxQuadPattern", "KyPfxEmitRagdollSplashQuadFountain", "Emit Ragdoll Splash Quad Fountain",
                    &KyPfxEmitRagdollSplashQuadFountain::create);
    // The empty pattern name ties the spring to no single pattern, unlike the four processes
    // above.
    r.addPfxProcess("", "KyPfxBoatSpringConstraint", "Boat Spring Constraint", &KyPfxBoatSpringConstraint::create);
}
