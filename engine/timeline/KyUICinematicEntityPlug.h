#pragma once
// "Plug" on a UI entity actor: fires the named input plug of the element
// the actor has bound; nothing while unbound or on another layer.
#include "KyCinematicNotePlug.h"

class KyUICinematicEntityPlug : public KyCinematicNotePlug {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyUICinematicEntityPlug(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyEntity* getTargetEntity() const override;
};
