/*
 * Resolves the plug note's target through the key's track and that track's layer; a key without a
 * track has no target.
 */
#include "KyCinematicEntityPlug.h"

#include "KyCinematicEntityActor.h"
#include "KyTimelineTrack.h"

const KyTypeRecord KyCinematicEntityPlug::kTypeRecord{"KyCinematicEntityPlug", &KyCinematicNotePlug::kTypeRecord};

KyEntity* KyCinematicEntityPlug::getTargetEntity() const {
    return getTrack() ? KyCinematicEntityActor::boundEntityOf(getTrack()->getLayer()) : nullptr;
}
