/*
 * Finds the target by going from key to track to layer to timeline; a missing link or another
 * timeline type gives null.
 */
#include "KyUICinematicOwnerPlug.h"

#include "KyTimelineTrack.h"
#include "KyUICinematicPropertyTracks.h"

const KyTypeRecord KyUICinematicOwnerPlug::kTypeRecord{"KyUICinematicOwnerPlug", &KyCinematicNotePlug::kTypeRecord};

KyEntity* KyUICinematicOwnerPlug::getTargetEntity() const {
    const KyTimelineTrack* track = getTrack();
    return KyUICinematicTargets::ownerEntity(track ? track->getLayer() : nullptr);
}
