/*
 * Tells the type registry about the cinematic entities and timeline classes, each layer, track and
 * key together with the name it is registered under. The main entry point makes the calls in a
 * fixed sequence and runs the UI group between the AR entities and the two prop layers. Because
 * call order is registration order, moving a line changes the sequence the registry sees.
 */
#include "KyCinematicsRegistration.h"

#include "Ky2dAREntity.h"
#include "Ky3dAREntity.h"
#include "KyARCinematicPropActor.h"
#include "KyARCinematicSkinnedPropActor.h"
#include "KyCinematicEntity.h"
#include "KyCinematicGameActorsRegistration.h"
#include "KyTypeRegistry.h"
#include "KyUICinematicBoxOutlineActor.h"
#include "KyUICinematicBoxRectKey.h"
#include "KyUICinematicBoxRectTrack.h"
#include "KyUICinematicImageActor.h"
#include "KyUICinematicTextActor.h"

void registerCinematicsTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyCinematicEntity>();
    registerCinematicGameActorTypes(registry);
    registry.addEntityType<Ky2dAREntity>();
    registry.addEntityType<Ky3dAREntity>();
    registerGameUICinematicTypes(registry);
    registry.addTimelineLayer<KyARCinematicPropActor>("Prop");
    registry.addTimelineLayer<KyARCinematicSkinnedPropActor>("Prop Skinned");
}

void registerGameUICinematicTypes(KyTypeRegistry& r) {
    r.addTimelineLayer<KyUICinematicImageActor>("Image");
    r.addTimelineLayer<KyUICinematicTextActor>("Text");
    r.addTimelineLayer<KyUICinematicBoxOutlineActor>("Box Outline");
    r.addTimelineTrack<KyUICinematicBoxRectTrack>("Box Rect");
    r.addTimelineKey<KyUICinematicBoxRectKey>("Rect");
}
