/*
 * Binds the type names used for timeline layers, tracks and keys to the game's cinematic classes.
 */
#include "KyCinematicGameActorsRegistration.h"

#include "KyCinematicBoatActor.h"
#include "KyCinematicDriverActor.h"
#include "KyCinematicGameBoatPlayAnim.h"
#include "KyCinematicGhostActor.h"
#include "KyCinematicLerpToStartTrack.h"
#include "KyCinematicOpponentBoat.h"
#include "KyCinematicPaintedPropActor.h"
#include "KyCinematicPlayerBoat.h"
#include "KyCinematicPodiumBoat.h"
#include "KyCinematicSirenActor.h"
#include "KyTypeRegistry.h"

// Layers, keys and tracks each go through their own registry call, so a class has to be added with
// the call that matches its base. "Boat" and "Driver" are also the names those two actors pass to
// their base constructor.
void registerCinematicGameActorTypes(KyTypeRegistry& r) {
    r.addTimelineLayer<KyCinematicBoatActor>("Boat");
    r.addTimelineLayer<KyCinematicDriverActor>("Driver");
    r.addTimelineLayer<KyCinematicPodiumBoat>("Podium Boat");
    r.addTimelineLayer<KyCinematicPlayerBoat>("Player Boat");
    r.addTimelineLayer<KyCinematicOpponentBoat>("Opponent Boat");
    r.addTimelineKey<KyCinematicGameBoatPlayAnim>("Play Anim");
    r.addTimelineTrack<KyCinematicLerpToStartTrack>("Interp To Start");
    r.addTimelineLayer<KyCinematicGhostActor>("Ghost");
    r.addTimelineLayer<KyCinematicSirenActor>("Siren");
    r.addTimelineLayer<KyCinematicPaintedPropActor>("Prop Painted");
}
