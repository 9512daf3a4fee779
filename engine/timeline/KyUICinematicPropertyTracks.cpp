/*
 * Resolves which entity a UI cinematic track or plug acts on, and defines the type records of the
 * track classes. Both lookups accept a null layer and check the type before casting, so a track on
 * an unsuitable layer gets no target instead of an invalid cast.
 */
#include "KyUICinematicPropertyTracks.h"

#include "KyUICinematic.h"
#include "KyUICinematicEntityActor.h"

// The answer follows playback: null until the actor binds at start and again once it stops. No
// reference is added for the caller.
KyEntity* KyUICinematicTargets::boundEntity(const KyTimelineLayer* layer) {
    return layer && layer->isA<KyUICinematicEntityActor>()
               ? static_cast<const KyUICinematicEntityActor*>(layer)->getBoundEntity()
               : nullptr;
}

// Unlike boundEntity, this works from any layer of a UI cinematic, and it returns the owner
// whether or not the cinematic is playing.
KyEntity* KyUICinematicTargets::ownerEntity(const KyTimelineLayer* layer) {
    KyTimeline* timeline = layer ? layer->getTimeline() : nullptr;
    return timeline && timeline->getTypeRecord()->isA(&KyUICinematic::kTypeRecord)
               ? static_cast<KyUICinematic*>(timeline)->getOwner()
               : nullptr;
}

// #Name makes the record's string follow the class identifier. The Base given here is separate
// from the one in the header's declaration, so the two lists must be kept in step.
#define KY_UI_CINEMATIC_TRACK_RECORD(Name, Base) const KyTypeRecord Name::kTypeRecord{#Name, &Base::kTypeRecord}
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicEntityFloatPropertyTrack, KyTimelineFloatPropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicEntityIntPropertyTrack, KyTimelineIntPropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicEntityBoolPropertyTrack, KyTimelineBoolPropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicEntityColorPropertyTrack, KyTimelineColorPropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicEntityRectPropertyTrack, KyTimelineRectPropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicEntityVector2PropertyTrack, KyTimelineVector2PropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicEntityVector3PropertyTrack, KyTimelineVector3PropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicOwnerFloatPropertyTrack, KyTimelineFloatPropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicOwnerIntPropertyTrack, KyTimelineIntPropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicOwnerBoolPropertyTrack, KyTimelineBoolPropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicOwnerColorPropertyTrack, KyTimelineColorPropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicOwnerRectPropertyTrack, KyTimelineRectPropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicOwnerVector2PropertyTrack, KyTimelineVector2PropertyTrack);
KY_UI_CINEMATIC_TRACK_RECORD(KyUICinematicOwnerVector3PropertyTrack, KyTimelineVector3PropertyTrack);
#undef KY_UI_CINEMATIC_TRACK_RECORD
