#pragma once
// The property tracks of UI cinematics: the typed tracks of the layer, but
// driving a property of an entity. "Entity …" tracks drive the element bound
// by their KyUICinematicEntityActor (nothing on any other layer or while
// unbound); "Owner …" tracks drive the entity that owns their UI cinematic.
// The fourteen classes differ only in their base and their target, so they
// are declared together here.
#include "KyTimelineBoolPropertyTrack.h"
#include "KyTimelineColorPropertyTrack.h"
#include "KyTimelineFloatPropertyTrack.h"
#include "KyTimelineIntPropertyTrack.h"
#include "KyTimelineRectPropertyTrack.h"
#include "KyTimelineVector2PropertyTrack.h"
#include "KyTimelineVector3PropertyTrack.h"

class KyEntity;
class KyTimelineLayer;

namespace KyUICinematicTargets {
// The element bound by the layer when it is a UI entity actor, else null.
KyEntity* boundEntity(const KyTimelineLayer* layer);
// The owner of the layer's UI cinematic, else null.
KyEntity* ownerEntity(const KyTimelineLayer* layer);
}  // namespace KyUICinematicTargets

#define KY_UI_CINEMATIC_PROPERTY_TRACK(Name, Base, Target)                                \
    class Name final : public Base {                                                      \
    public:                                                                               \
        static const KyTypeRecord kTypeRecord;                                            \
        static KyTimelineTrack* create() { return new Name(); }                           \
        const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }       \
        KyEntity* getTargetEntity() const override { return KyUICinematicTargets::Target(getLayer()); } \
    }

KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicEntityFloatPropertyTrack, KyTimelineFloatPropertyTrack, boundEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicEntityIntPropertyTrack, KyTimelineIntPropertyTrack, boundEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicEntityBoolPropertyTrack, KyTimelineBoolPropertyTrack, boundEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicEntityColorPropertyTrack, KyTimelineColorPropertyTrack, boundEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicEntityRectPropertyTrack, KyTimelineRectPropertyTrack, boundEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicEntityVector2PropertyTrack, KyTimelineVector2PropertyTrack, boundEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicEntityVector3PropertyTrack, KyTimelineVector3PropertyTrack, boundEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicOwnerFloatPropertyTrack, KyTimelineFloatPropertyTrack, ownerEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicOwnerIntPropertyTrack, KyTimelineIntPropertyTrack, ownerEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicOwnerBoolPropertyTrack, KyTimelineBoolPropertyTrack, ownerEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicOwnerColorPropertyTrack, KyTimelineColorPropertyTrack, ownerEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicOwnerRectPropertyTrack, KyTimelineRectPropertyTrack, ownerEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicOwnerVector2PropertyTrack, KyTimelineVector2PropertyTrack, ownerEntity);
KY_UI_CINEMATIC_PROPERTY_TRACK(KyUICinematicOwnerVector3PropertyTrack, KyTimelineVector3PropertyTrack, ownerEntity);

#undef KY_UI_CINEMATIC_PROPERTY_TRACK
