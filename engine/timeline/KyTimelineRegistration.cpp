/*
 * Fills a type registry with the timeline's layer, track and key classes, each paired with a
 * label. registerTimelineTypes adds the general timeline classes, then the cinematic ones, and
 * last hands the same registry to registerUICinematicTypes. Neither function keeps state of its
 * own, so the registry passed in carries the whole result. Labels repeat between classes, so it is
 * the template argument, not the text, that tells two entries apart.
 */
#include "KyTimelineRegistration.h"

#include "KyCinematicAnimationTrack.h"
#include "KyCinematicBlendAnimationKey.h"
#include "KyCinematicCameraActor.h"
#include "KyCinematicCameraShake.h"
#include "KyCinematicCoronaActor.h"
#include "KyCinematicEntityActor.h"
#include "KyCinematicEntityBoolPropertyTrack.h"
#include "KyCinematicEntityColorPropertyTrack.h"
#include "KyCinematicEntityFloatPropertyTrack.h"
#include "KyCinematicEntityIntPropertyTrack.h"
#include "KyCinematicEntityPlug.h"
#include "KyCinematicEntityRectPropertyTrack.h"
#include "KyCinematicEntityVector2PropertyTrack.h"
#include "KyCinematicEntityVector3PropertyTrack.h"
#include "KyCinematicExplosionActor.h"
#include "KyCinematicNoteFadeIn.h"
#include "KyCinematicNoteFadeOut.h"
#include "KyCinematicNoteHide.h"
#include "KyCinematicNoteKeyOff.h"
#include "KyCinematicNoteKill.h"
#include "KyCinematicNoteShow.h"
#include "KyCinematicNoteStart.h"
#include "KyCinematicNoteStop.h"
#include "KyCinematicPfxActor.h"
#include "KyCinematicPointWaveActor.h"
#include "KyCinematicPropActor.h"
#include "KyCinematicSfxActor.h"
#include "KyCinematicSkinnedPropActor.h"
#include "KyCinematicStartAnimationKey.h"
#include "KyTimelineAttachToKey.h"
#include "KyTimelineAttachTrack.h"
#include "KyTimelineBoolPropertyKey.h"
#include "KyTimelineBoolPropertyTrack.h"
#include "KyTimelineColorPropertyTrack.h"
#include "KyTimelineFloatKey.h"
#include "KyTimelineFloatPropertyTrack.h"
#include "KyTimelineIntPropertyTrack.h"
#include "KyTimelineNoteTrack.h"
#include "KyTimelineOrbitKey.h"
#include "KyTimelineOrbitTrack.h"
#include "KyTimelinePositionKey.h"
#include "KyTimelinePositionTrack.h"
#include "KyTimelineRectPropertyTrack.h"
#include "KyTimelineRotFlightTrack.h"
#include "KyTimelineRotLookAtTrack.h"
#include "KyTimelineRotationKey.h"
#include "KyTimelineRotationTrack.h"
#include "KyTimelineSetLookAtTargetKey.h"
#include "KyTimelineTransformLayer.h"
#include "KyTimelineVector2PropertyTrack.h"
#include "KyTimelineVector3PropertyTrack.h"
#include "KyTypeRegistry.h"
#include "KyUICinematicEntityActor.h"
#include "KyUICinematicEntityPlug.h"
#include "KyUICinematicOwnerActor.h"
#include "KyUICinematicOwnerPlug.h"
#include "KyUICinematicPropertyTracks.h"

// The order of the calls is the order of registration, so moving a line changes that order even
// though the set of classes stays the same. A class needs a line of its own: a base such as
// KyTimelineSimpleNoteKey has none, and an entry for one class does not stand in for another.
void registerTimelineTypes(KyTypeRegistry& r) {
    r.addTimelineLayer<KyTimelineTransformLayer>("Transform");
    r.addTimelineTrack<KyTimelineNoteTrack>("Note Track");
    r.addTimelineTrack<KyTimelinePositionTrack>("Position");
    r.addTimelineTrack<KyTimelineRotationTrack>("Rotation");
    r.addTimelineTrack<KyTimelineRotFlightTrack>("Flight");
    r.addTimelineTrack<KyTimelineOrbitTrack>("Orbit");
    r.addTimelineTrack<KyTimelineAttachTrack>("Attach");
    r.addTimelineKey<KyTimelineAttachToKey>("Attach To");
    r.addTimelineTrack<KyTimelineRotLookAtTrack>("Look At");
    // Belongs with the "Look At" track above, whose target stays empty until the time passes one
    // of these keys.
    r.addTimelineKey<KyTimelineSetLookAtTargetKey>("Set Target");
    r.addTimelineKey<KyTimelinePositionKey>("Position");
    // Serves the "Flight" track as well as "Rotation": both read their keys through
    // KyTimelineRotationTrack::keyAngles, which takes a key of another class as zero angles.
    r.addTimelineKey<KyTimelineRotationKey>("Rotation");
    r.addTimelineKey<KyTimelineOrbitKey>("Orbit Key");
    // A separate class from KyTimelineFloatPropertyKey, which is registered below as "Value".
    r.addTimelineKey<KyTimelineFloatKey>("Key");
    // Seven value types follow with one track class each: float, int, bool, color, rect, Vector2
    // and Vector3. The same seven return in the same order for the value keys, the entity tracks,
    // the UI entity tracks and the UI owner tracks, so a new value type touches each of these
    // groups.
    r.addTimelineTrack<KyTimelineFloatPropertyTrack>("Layer Float");
    r.addTimelineTrack<KyTimelineIntPropertyTrack>("Layer Int");
    r.addTimelineTrack<KyTimelineBoolPropertyTrack>("Layer Bool");
    r.addTimelineTrack<KyTimelineColorPropertyTrack>("Layer Color");
    r.addTimelineTrack<KyTimelineRectPropertyTrack>("Layer Rect");
    r.addTimelineTrack<KyTimelineVector2PropertyTrack>("Layer Vector2");
    r.addTimelineTrack<KyTimelineVector3PropertyTrack>("Layer Vector3");
    // All seven value keys share the label "Value", so the label does not say which type a key
    // holds; the class does. KyTimelineRectPropertyKey, for one, is the key class
    // KyTimelineRectPropertyTrack is built on, and its header arrives here through that track's
    // header.
    r.addTimelineKey<KyTimelineFloatPropertyKey>("Value");
    r.addTimelineKey<KyTimelineIntPropertyKey>("Value");
    r.addTimelineKey<KyTimelineBoolPropertyKey>("Value");
    r.addTimelineKey<KyTimelineColorPropertyKey>("Value");
    r.addTimelineKey<KyTimelineRectPropertyKey>("Value");
    r.addTimelineKey<KyTimelineVector2PropertyKey>("Value");
    r.addTimelineKey<KyTimelineVector3PropertyKey>("Value");
    // The cinematic actors are layers, so they are added with the same call as "Transform".
    r.addTimelineLayer<KyCinematicPfxActor>("Pfx");
    r.addTimelineLayer<KyCinematicSfxActor>("Sfx");
    r.addTimelineLayer<KyCinematicPropActor>("Prop");
    r.addTimelineLayer<KyCinematicSkinnedPropActor>("Prop Skinned");
    r.addTimelineLayer<KyCinematicCameraActor>("Camera");
    r.addTimelineLayer<KyCinematicExplosionActor>("Explosion");
    r.addTimelineLayer<KyCinematicCoronaActor>("Corona");
    r.addTimelineLayer<KyCinematicPointWaveActor>("Point Wave");
    r.addTimelineLayer<KyCinematicEntityActor>("Entity");
    // No value keys are added specially for the entity tracks; the seven "Value" classes above are
    // the only ones under that label.
    r.addTimelineTrack<KyCinematicEntityFloatPropertyTrack>("Entity Float");
    r.addTimelineTrack<KyCinematicEntityIntPropertyTrack>("Entity Int");
    r.addTimelineTrack<KyCinematicEntityBoolPropertyTrack>("Entity Bool");
    r.addTimelineTrack<KyCinematicEntityColorPropertyTrack>("Entity Color");
    r.addTimelineTrack<KyCinematicEntityRectPropertyTrack>("Entity Rect");
    r.addTimelineTrack<KyCinematicEntityVector2PropertyTrack>("Entity Vector2");
    r.addTimelineTrack<KyCinematicEntityVector3PropertyTrack>("Entity Vector3");
    r.addTimelineKey<KyCinematicEntityPlug>("Plug");
    r.addTimelineKey<KyCinematicNoteStart>("Start");
    r.addTimelineKey<KyCinematicNoteStop>("Stop");
    r.addTimelineKey<KyCinematicNoteKill>("Kill");
    r.addTimelineKey<KyCinematicNoteShow>("Show");
    r.addTimelineKey<KyCinematicNoteHide>("Hide");
    r.addTimelineKey<KyCinematicNoteFadeIn>("Fade In");
    r.addTimelineKey<KyCinematicNoteFadeOut>("Fade Out");
    r.addTimelineKey<KyCinematicNoteKeyOff>("Key Off");
    r.addTimelineTrack<KyCinematicAnimationTrack>("Animation");
    // The second key labelled "Start": KyCinematicNoteStart above has the same label but is a
    // different class.
    r.addTimelineKey<KyCinematicStartAnimationKey>("Start");
    r.addTimelineKey<KyCinematicBlendAnimationKey>("Blend");
    r.addTimelineKey<KyCinematicCameraShake>("Shake");
    // Comes last so that the UI classes follow all the others in the registration order. A caller
    // that has run this function must not also call registerUICinematicTypes on the same registry,
    // or those classes are added twice.
    registerUICinematicTypes(r);
}

// Reuses labels the cinematic classes already have: "Entity", for example, now stands for both
// KyCinematicEntityActor and KyUICinematicEntityActor, and "Plug" ends up on three classes. A
// lookup by label alone could not tell them apart.
void registerUICinematicTypes(KyTypeRegistry& r) {
    r.addTimelineLayer<KyUICinematicEntityActor>("Entity");
    r.addTimelineTrack<KyUICinematicEntityFloatPropertyTrack>("Entity Float");
    r.addTimelineTrack<KyUICinematicEntityIntPropertyTrack>("Entity Int");
    r.addTimelineTrack<KyUICinematicEntityBoolPropertyTrack>("Entity Bool");
    r.addTimelineTrack<KyUICinematicEntityColorPropertyTrack>("Entity Color");
    r.addTimelineTrack<KyUICinematicEntityRectPropertyTrack>("Entity Rect");
    r.addTimelineTrack<KyUICinematicEntityVector2PropertyTrack>("Entity Vector2");
    r.addTimelineTrack<KyUICinematicEntityVector3PropertyTrack>("Entity Vector3");
    r.addTimelineKey<KyUICinematicEntityPlug>("Plug");
    r.addTimelineLayer<KyUICinematicOwnerActor>("Owner");
    // Matches the UI entity tracks above type for type, under "Owner" labels that no cinematic
    // class uses.
    r.addTimelineTrack<KyUICinematicOwnerFloatPropertyTrack>("Owner Float");
    r.addTimelineTrack<KyUICinematicOwnerIntPropertyTrack>("Owner Int");
    r.addTimelineTrack<KyUICinematicOwnerBoolPropertyTrack>("Owner Bool");
    r.addTimelineTrack<KyUICinematicOwnerColorPropertyTrack>("Owner Color");
    r.addTimelineTrack<KyUICinematicOwnerRectPropertyTrack>("Owner Rect");
    r.addTimelineTrack<KyUICinematicOwnerVector2PropertyTrack>("Owner Vector2");
    r.addTimelineTrack<KyUICinematicOwnerVector3PropertyTrack>("Owner Vector3");
    r.addTimelineKey<KyUICinematicOwnerPlug>("Plug");
}
