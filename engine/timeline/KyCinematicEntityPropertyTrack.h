#pragma once
// The entity property tracks: a typed property track whose target is the
// entity bound by its layer, an entity actor (none on any other layer).
#include "KyCinematicEntityActor.h"

template <typename Base>
class KyCinematicEntityPropertyTrack : public Base {
public:
    KyEntity* getTargetEntity() const override { return KyCinematicEntityActor::boundEntityOf(this->getLayer()); }
};
