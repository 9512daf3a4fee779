#pragma once
// Base of the layers of a UI cinematic: a 2D "Position" (UI authoring
// units, added to the cinematic's offset) and "Scale" (multiplied with the
// cinematic's scale) in place of a 3D transform. Drawing actors register an
// "OnUIDraw" handler on their event map and draw with getDrawParams. In a
// timeline that is not a UI cinematic the cinematic's part reads as offset
// (0, 0), scale (1, 1), depth 0, alpha 1, no anchor and no root.
#include "KyTimelineLayer.h"
#include "KyUIAnchor.h"
#include "KyUIDrawParams.h"
#include "KyVector2.h"

class KyEntity;
class KyUICinematic;

class KyUICinematicActor : public KyTimelineLayer {
public:
    static const KyTypeRecord kTypeRecord;

    KyUICinematicActor();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The owning UI cinematic; null in any other timeline.
    KyUICinematic* getUICinematic() const;
    const KyUIAnchor& getAnchor() const;
    KyEntity* getRootEntity() const;
    // Position: offset + "Position"; scale: cinematic scale x "Scale"; the
    // UI's authoring size and its reciprocals; depth (depthOffset +
    // cinematic depth) x 0.005 + 0.5; the cinematic's alpha.
    KyUIDrawParams getDrawParams(float depthOffset) const;

    KyVector2 position{0.0f, 0.0f};
    KyVector2 scale{1.0f, 1.0f};
};
