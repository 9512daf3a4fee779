/*
 * Resolves the plug's target through its track's layer, with the same lookup the entity property
 * tracks use; a key without a track yields null.
 */
#include "KyUICinematicEntityPlug.h"

#include "KyTimelineTrack.h"
#include "KyUICinematicPropertyTracks.h"

const KyTypeRecord KyUICinematicEntityPlug::kTypeRecord{"KyUICinematicEntityPlug", &KyCinematicNotePlug::kTypeRecord};

KyEntity* KyUICinematicEntityPlug::getTargetEntity() const {
    const KyTimelineTrack* track = getTrack();
    return KyUICinematicTargets::boundEntity(track ? track->getLayer() : nullptr);
}
